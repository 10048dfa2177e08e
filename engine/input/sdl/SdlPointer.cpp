#include "engine/input/sdl/SdlPointer.h"

#include "engine/app/Letterbox.h"

#include "engine/input/Input.h"

namespace engine {

void SdlPointer::setMapping(const std::array<int, 4>& shownRect, int drawableHeight, float drawableScale,
                            int targetWidth, int targetHeight) {
    rect_ = shownRect;
    drawableHeight_ = drawableHeight;
    drawableScale_ = drawableScale > 0.0f ? drawableScale : 1.0f;
    targetWidth_ = targetWidth;
    targetHeight_ = targetHeight;
}

Vector2 SdlPointer::toTarget(float windowX, float windowY) const {
    // Points → drawable pixels (top-left) → bottom-left → the shown rectangle → target pixels.
    const float px = windowX * drawableScale_;
    const float py = static_cast<float>(drawableHeight_) - windowY * drawableScale_;
    return windowToView({rect_[0], rect_[1], rect_[2], rect_[3]}, {px, py}, targetWidth_, targetHeight_);
}

bool SdlPointer::handle(const SDL_Event& e, Input& input, bool multiTouch) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || finger_) return false;
            mouseDown_ = true;
            input.pointerDown(toTarget(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
            mouseDown_ = false;
            input.pointerUp(toTarget(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || finger_) return false;
            input.pointerMove(toTarget(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_FINGERDOWN: {
            if (finger_ && !multiTouch) return false;
            int ww = 1, wh = 1;
            SDL_Window* window = SDL_GetMouseFocus() ? SDL_GetMouseFocus() : SDL_GetKeyboardFocus();
            if (window) SDL_GetWindowSize(window, &ww, &wh);
            windowWidthPoints_ = ww;
            windowHeightPoints_ = wh;
            const Vector2 p = toTarget(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
            if (finger_) input.pointerUp(p);  // the newest finger takes over the pointer
            finger_ = e.tfinger.fingerId;
            input.pointerDown(p);
            return true;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!finger_ || *finger_ != e.tfinger.fingerId) return false;
            const Vector2 p = toTarget(e.tfinger.x * static_cast<float>(windowWidthPoints_),
                                       e.tfinger.y * static_cast<float>(windowHeightPoints_));
            if (e.type == SDL_FINGERUP) {
                finger_.reset();
                input.pointerUp(p);
            } else {
                input.pointerMove(p);
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK) return false;
            if (e.key.repeat) return true;
            input.backKey(e.type == SDL_KEYDOWN);
            return true;
        default:
            return false;
    }
}

}  // namespace engine
