/*
 * Maps each screen identifier to its name with a switch; a value outside the enumerators gets an
 * empty view.
 */
#include "game/ui/UIID.h"

std::string_view UIIDName(UIID id) {
    switch (id) {
        case UIID::UICGamePlay:
            return "UICGamePlay";
        case UIID::UICBlockRaycast:
            return "UICBlockRaycast";
        case UIID::UICFail:
            return "UICFail";
        case UIID::UICVictory:
            return "UICVictory";
        case UIID::UICLoading:
            return "UICLoading";
    }
    return {};
}
