/*
 * Mouse and finger events are reduced to one stream of down, move and up calls on Input, with
 * finger_ and mouseDown_ recording who holds the pointer. A finger outranks the mouse: while one
 * is held, mouse events are refused. Accepted positions go through toTarget, so setMapping has to
 * run first and again whenever the shown rectangle changes.
 */
#include "engine/input/TouchPointer.h"

#include "engine/input/Input.h"

namespace engine {

void TouchPointer::setMapping(const ViewRect& shown, int drawableHeight, float drawableScale, int targetWidth,
                              int targetHeight) {
    shown_ = shown;
    drawableHeight_ = drawableHeight;
    // A zero, negative or NaN scale falls back to 1.
    drawableScale_ = drawableScale > 0.0f ? drawableScale : 1.0f;
    targetWidth_ = targetWidth;
    targetHeight_ = targetHeight;
}

Vector2 TouchPointer::toTarget(float x, float y) const {
    // Input units → drawable pixels (top-left) → bottom-left → the shown rectangle → target pixels.
    const float px = x * drawableScale_;
    // Flips y: with a drawable 800 high and a scale of 2, y = 100 becomes 800 - 200 = 600.
    const float py = static_cast<float>(drawableHeight_) - y * drawableScale_;
    return windowToView(shown_, {px, py}, targetWidth_, targetHeight_);
}

bool TouchPointer::mouseDown(float x, float y, Input& input) {
    if (finger_ || mouseDown_) return false;
    mouseDown_ = true;
    input.pointerDown(toTarget(x, y));
    return true;
}

bool TouchPointer::mouseMove(float x, float y, Input& input) {
    if (finger_) return false;
    input.pointerMove(toTarget(x, y));
    return true;
}

bool TouchPointer::mouseUp(float x, float y, Input& input) {
    if (finger_ || !mouseDown_) return false;
    mouseDown_ = false;
    input.pointerUp(toTarget(x, y));
    return true;
}

bool TouchPointer::touchStart(long id, float x, float y, Input& input, bool multiTouch) {
    if (finger_ && (!multiTouch || *finger_ == id)) return false;
    const Vector2 p = toTarget(x, y);
    if (finger_) input.pointerUp(p);  // the newest finger takes over the pointer
    // Ends a held mouse press before the finger's begins; with the flag cleared, the later real
    // mouse-up is ignored.
    if (mouseDown_) {
        mouseDown_ = false;
        input.pointerUp(p);
    }
    finger_ = id;
    input.pointerDown(p);
    return true;
}

bool TouchPointer::touchMove(long id, float x, float y, Input& input) {
    if (finger_ != id) return false;
    input.pointerMove(toTarget(x, y));
    return true;
}

bool TouchPointer::touchEnd(long id, float x, float y, Input& input) {
    if (finger_ != id) return false;
    finger_.reset();
    input.pointerUp(toTarget(x, y));
    return true;
}

}  // namespace engine
