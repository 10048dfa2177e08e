#include "engine/input/TouchPointer.h"

#include "engine/input/Input.h"

namespace engine {

void TouchPointer::setMapping(const ViewRect& shown, int drawableHeight, float drawableScale, int targetWidth,
                              int targetHeight) {
    shown_ = shown;
    drawableHeight_ = drawableHeight;
    drawableScale_ = drawableScale > 0.0f ? drawableScale : 1.0f;
    targetWidth_ = targetWidth;
    targetHeight_ = targetHeight;
}

Vector2 TouchPointer::toTarget(float x, float y) const {
    // Input units → drawable pixels (top-left) → bottom-left → the shown rectangle → target pixels.
    const float px = x * drawableScale_;
    const float py = static_cast<float>(drawableHeight_) - y * drawableScale_;
    return windowToView(shown_, {px, py}, targetWidth_, targetHeight_);
}

void TouchPointer::mouseDown(float x, float y, Input& input) {
    if (finger_ || mouseDown_) return;
    mouseDown_ = true;
    input.pointerDown(toTarget(x, y));
}

void TouchPointer::mouseMove(float x, float y, Input& input) {
    if (finger_) return;
    input.pointerMove(toTarget(x, y));
}

void TouchPointer::mouseUp(float x, float y, Input& input) {
    if (finger_ || !mouseDown_) return;
    mouseDown_ = false;
    input.pointerUp(toTarget(x, y));
}

void TouchPointer::touchStart(long id, float x, float y, Input& input, bool multiTouch) {
    if (finger_ && (!multiTouch || *finger_ == id)) return;
    const Vector2 p = toTarget(x, y);
    if (finger_) input.pointerUp(p);  // the newest finger takes over the pointer
    if (mouseDown_) {
        mouseDown_ = false;
        input.pointerUp(p);
    }
    finger_ = id;
    input.pointerDown(p);
}

void TouchPointer::touchMove(long id, float x, float y, Input& input) {
    if (finger_ != id) return;
    input.pointerMove(toTarget(x, y));
}

void TouchPointer::touchEnd(long id, float x, float y, Input& input) {
    if (finger_ != id) return;
    finger_.reset();
    input.pointerUp(toTarget(x, y));
}

}  // namespace engine
