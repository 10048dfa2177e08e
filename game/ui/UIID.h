// Screen identifiers; a screen's template is found at "UI/" + the identifier's name.
#pragma once

#include <cstdint>
#include <string_view>

enum class UIID : std::int32_t { UICGamePlay = 0, UICBlockRaycast = 1, UICFail = 2, UICVictory = 3, UICLoading = 4 };

/// "UICGamePlay" ... "UICLoading"; empty for an unknown value.
std::string_view UIIDName(UIID id);
