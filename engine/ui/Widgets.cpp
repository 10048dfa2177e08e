/*
 * Builds graphics, images and texts and works out the values that drawing and hit testing read
 * from them. A graphic joins its RectTransform's list on construction, but the UI's list only
 * while enabled. Fill amount is clamped to 0..1 and font size to at least 1.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"

namespace engine {

Graphic::Graphic(GameObject& owner) : Component(owner), rect_(&requireRectTransform(owner)) {
    rect_->graphics_.push_back(this);
}

float Graphic::effectiveAlpha() const { return color_.a * CanvasGroup::groupAlpha(gameObject()); }

Canvas* Graphic::canvas() const { return rect_->canvas(); }

const Matrix4& Graphic::hitToLocal(const Matrix4& toCanvas) const {
    const Matrix4& localToWorld = transform().localToWorldMatrix();
    HitMemo& memo = hitMemo_;
    // Both source matrices are compared bit by bit, so a moved canvas or widget needs no
    // invalidation call; the next query recomputes the inverse.
    if (!memo.valid || !sameBits(memo.toCanvas, toCanvas) || !sameBits(memo.localToWorld, localToWorld)) {
        memo.toLocal = glm::inverse(toCanvas * localToWorld);
        memo.toCanvas = toCanvas;
        memo.localToWorld = localToWorld;
        memo.valid = true;
    }
    return memo.toLocal;
}

void Graphic::onEnable() { ui().graphicEnabled(*this); }
void Graphic::onDisable() { ui().graphicDisabled(*this); }

Image::Image(GameObject& owner, Sprite sprite) : Graphic(owner), sprite_(std::move(sprite)) {}

void Image::setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void Image::setNativeSize() {
    if (sprite_.valid()) rectTransform().setSizeDelta(sprite_.nativeSize);
}

Text::Text(GameObject& owner, std::string text) : Graphic(owner), text_(std::move(text)) {}

void Text::setFontSize(float size) { fontSize_ = std::max(size, 1.0f); }

}  // namespace engine
