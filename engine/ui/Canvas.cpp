/*
 * Sizes screen-space canvases to a fixed reference width, converts points between screen and
 * canvas, and combines canvas groups up the parent chain. Both constructors register the component
 * on the object's RectTransform, which is where the parent walks look for canvases and groups.
 * Enabling a canvas lays it out before telling Ui, while a mode change tells Ui first.
 * Screen-space conversions need only a scale and a pivot offset; world-space ones go through a
 * camera.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/app/App.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WorldSystems.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"

namespace engine {

Canvas::Canvas(GameObject& owner, CanvasRenderMode mode)
    : Component(owner), mode_(mode), rect_(&requireRectTransform(owner)) {
    // The first canvas on an object keeps the slot; a later one leaves it alone.
    if (!rect_->canvas_) rect_->canvas_ = this;
}

CanvasGroup::CanvasGroup(GameObject& owner) : Component(owner) { requireRectTransform(owner).groups_.push_back(this); }

Canvas::~Canvas() = default;

void Canvas::setRenderMode(CanvasRenderMode mode) {
    mode_ = mode;
    ui().canvasModeChanged();
    refreshLayout();
}

Camera* Canvas::worldCamera() const { return worldCamera_.get(); }
void Canvas::setWorldCamera(Camera* camera) { worldCamera_ = camera; }

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the canvas never finds itself.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (const RectTransform* r = ui().rectTransformOf(*t); r && r->canvasHere()) return false;
    return true;
}

Vector2 Canvas::size() const {
    if (mode_ == CanvasRenderMode::WorldSpace) return rect_->rect().size();
    const App& app = this->app();
    // At least 1, so an empty screen can't cause a division by zero. A 1600 by 800 screen gives a
    // height of half the reference width.
    const float w = static_cast<float>(std::max(app.screenWidth(), 1));
    const float h = static_cast<float>(std::max(app.screenHeight(), 1));
    return {kReferenceWidth, kReferenceWidth * h / w};
}

float Canvas::scaleFactor() const {
    if (mode_ == CanvasRenderMode::WorldSpace) return 1.0f;
    return static_cast<float>(std::max(app().screenWidth(), 1)) / kReferenceWidth;
}

std::optional<Vector2> Canvas::screenToCanvasPoint(const Vector2& screen) const {
    // Canvas points are measured from the pivot: with a centred pivot, the middle of the screen
    // becomes (0, 0).
    if (mode_ == CanvasRenderMode::ScreenSpace) return screen / scaleFactor() - size() * rect_->pivot();
    Camera* cam = worldCamera() ? worldCamera() : Camera::main(world());
    if (!cam) return std::nullopt;
    const Ray ray = cam->screenPointToRay(screen);
    const Matrix4 toLocal = transform().worldToLocalMatrix();
    // The w of 1 applies the translation to the origin; the 0 below keeps it off the direction.
    const Vector3 o = Vector3(toLocal * Vector4(ray.origin, 1.0f));
    const Vector3 d = Vector3(toLocal * Vector4(ray.direction, 0.0f));
    if (std::fabs(d.z) < 1e-8f) return std::nullopt;
    // Solves o.z + d.z * t = 0 for the canvas plane: o.z = -10 and d.z = 2 give t = 5. A negative
    // t means the plane lies behind the ray's origin.
    const float t = -o.z / d.z;
    if (t < 0.0f) return std::nullopt;
    return Vector2(o.x + d.x * t, o.y + d.y * t);
}

Vector2 Canvas::canvasToScreenPoint(const Vector2& canvasPoint) const {
    if (mode_ == CanvasRenderMode::ScreenSpace) return (canvasPoint + size() * rect_->pivot()) * scaleFactor();
    Camera* cam = worldCamera() ? worldCamera() : Camera::main(world());
    const Vector3 w = transform().transformPoint(Vector3(canvasPoint, 0.0f));
    // Without a camera, the world x and y are returned unprojected.
    if (!cam) return Vector2(w);
    return Vector2(cam->worldToScreenPoint(w));
}

void Canvas::refreshLayout() {
    if (mode_ != CanvasRenderMode::ScreenSpace) return;
    const Vector2 screen = size();
    // Already laid out for this screen (every frame but the first): the steps below would change
    // nothing, root canvas or not, so the walk up the parents is skipped.
    if (rect_->pivot() == Vector2(0.5f) && rect_->sizeDelta() == screen) return;
    if (!isRootCanvas()) return;
    // The screen fixes a root canvas's rectangle; only its own layout below may vary.
    if (rect_->pivot() != Vector2(0.5f)) rect_->setPivot(Vector2(0.5f));
    rect_->setSizeDelta(screen);
}

void Canvas::onEnable() {
    refreshLayout();
    ui().canvasEnabled(*this);
}

void Canvas::onDisable() { ui().canvasDisabled(*this); }

void CanvasGroup::setAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

namespace {
template <class F>
void forEachGroup(const GameObject& object, F&& f) {
    const Ui& ui = uiOf(object.world());
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const RectTransform* r = ui.rectTransformOf(*t);
        if (!r) continue;
        bool stop = false;
        for (const CanvasGroup* g : r->groupsHere()) {
            // A disabled group is skipped whole, so its ignoreParentGroups has no effect either.
            if (!g->enabled()) continue;
            f(*g);
            stop = stop || g->ignoreParentGroups();
        }
        // Checked after the inner loop, so every enabled group on this object counts even when one
        // ignores its parents.
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::groupAlpha(const GameObject& object) {
    float a = 1.0f;
    forEachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::groupsAllowInteraction(const GameObject& object) {
    bool ok = true;
    forEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.interactable(); });
    return ok;
}

bool CanvasGroup::groupsAllowRaycasts(const GameObject& object) {
    bool ok = true;
    forEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts(); });
    return ok;
}

Vector2 worldToCanvasPosition(const RectTransform& canvas, const Camera& camera, const Vector3& world) {
    const Vector3 v = camera.worldToViewportPoint(world);
    const Vector2 size = canvas.rect().size();
    const Vector2 pivot = canvas.pivot();
    // A viewport x of 0.75 on a width of 800 with pivot 0.5 gives 600 - 400 = 200.
    return {v.x * size.x - size.x * pivot.x, v.y * size.y - size.y * pivot.y};
}

}  // namespace engine
