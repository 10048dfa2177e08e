/*
 * Sorts SDL events by type, passing mouse and finger events to the owned TouchPointer and back
 * keys straight to Input. Mouse positions are already in points, while finger positions are
 * fractions of the window and are scaled by a size stored when a finger lands, so its moves and
 * lift use the same scale as its start.
 */
#include "engine/input/sdl/SdlPointer.h"

#include "engine/input/Input.h"

namespace engine {

void SdlPointer::setMapping(const std::array<int, 4>& shownRect, int drawableHeight, float drawableScale,
                            int targetWidth, int targetHeight) {
    pointer_.setMapping({shownRect[0], shownRect[1], shownRect[2], shownRect[3]}, drawableHeight, drawableScale,
                        targetWidth, targetHeight);
}

bool SdlPointer::handle(const SDL_Event& e, Input& input, bool multiTouch) {
    const auto x = [](auto v) { return static_cast<float>(v); };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can also report a touch as a mouse event marked SDL_TOUCH_MOUSEID; dropping
            // those leaves each touch to the finger cases.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
            return e.type == SDL_MOUSEBUTTONDOWN ? pointer_.mouseDown(x(e.button.x), x(e.button.y), input)
                                                 : pointer_.mouseUp(x(e.button.x), x(e.button.y), input);
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            return pointer_.mouseMove(x(e.motion.x), x(e.motion.y), input);
        case SDL_FINGERDOWN: {
            // Fingers come in window fractions: points from the window's size as the finger lands.
            int ww = 1, wh = 1;
            SDL_Window* window = SDL_GetMouseFocus() ? SDL_GetMouseFocus() : SDL_GetKeyboardFocus();
            if (window) SDL_GetWindowSize(window, &ww, &wh);
            // With multi-touch off, a second finger is about to be refused, so it must not change
            // the size the first finger is scaled by. At a width of 400, a fraction of 0.25 gives
            // 100 points.
            if (!pointer_.fingerDown() || multiTouch) {
                windowWidthPoints_ = ww;
                windowHeightPoints_ = wh;
            }
            return pointer_.touchStart(static_cast<long>(e.tfinger.fingerId), e.tfinger.x * x(windowWidthPoints_),
                                       e.tfinger.y * x(windowHeightPoints_), input, multiTouch);
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const float px = e.tfinger.x * x(windowWidthPoints_), py = e.tfinger.y * x(windowHeightPoints_);
            const long id = static_cast<long>(e.tfinger.fingerId);
            return e.type == SDL_FINGERUP ? pointer_.touchEnd(id, px, py, input)
                                          : pointer_.touchMove(id, px, py, input);
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK) return false;
            // Key repeats are consumed without another backKey call, so a held key stays one
            // press.
            if (e.key.repeat) return true;
            input.backKey(e.type == SDL_KEYDOWN);
            return true;
        default:
            return false;
    }
}

}  // namespace engine
