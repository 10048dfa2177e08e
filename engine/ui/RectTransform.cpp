/*
 * Works out widget rectangles on demand and maps them to and from the screen. Sizes come from a
 * recursion up the parents through rect() and parentRect(), while positions live in the Transform
 * and are converted by anchorReference(). Since that reference moves when anchors, pivots or sizes
 * change, their setters run inside keepingLayout(). Corner and hit queries first find the root
 * canvas, then go through canvas units for screen space or a camera for world space.
 */
#include "engine/ui/RectTransform.h"

#include <utility>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WorldSystems.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Ui.h"

namespace engine {

namespace {

/// Where a ray (in some space) crosses the z = 0 plane of a rectangle's local space.
std::optional<Vector2> planePoint(const Matrix4& toLocal, const Vector3& origin, const Vector3& direction,
                                  bool forwardOnly) {
    // The point takes w = 1 and the direction w = 0, so translation affects only the point. With
    // o.z = 10 and d.z = -2 the plane is met at t = 5.
    const Vector3 o = Vector3(toLocal * Vector4(origin, 1.0f));
    const Vector3 d = Vector3(toLocal * Vector4(direction, 0.0f));
    if (std::fabs(d.z) < 1e-8f) return std::nullopt;  // edge-on
    const float t = -o.z / d.z;
    if (forwardOnly && t < 0.0f) return std::nullopt;
    return Vector2(o.x + d.x * t, o.y + d.y * t);
}

std::array<Vector3, 4> localCorners(const Rect& r) {
    return {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMax(), 0.0f),
            Vector3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vector3, 4> transformed(const Matrix4& m, const std::array<Vector3, 4>& in) {
    std::array<Vector3, 4> out;
    for (std::size_t i = 0; i < 4; ++i) out[i] = Vector3(m * Vector4(in[i], 1.0f));
    return out;
}

// Can still return null when there is no main camera, so callers check.
Camera* cameraOf(const Canvas& canvas) {
    if (Camera* c = canvas.worldCamera()) return c;
    return Camera::main(canvas.world());
}

}  // namespace

// Registers with the Ui, whose map from Transform to rectangle is what parentRectTransform() and
// the other lookups here read.
RectTransform::RectTransform(GameObject& owner) : Component(owner) { ui().rectTransformCreated(*this); }

RectTransform::~RectTransform() { ui().rectTransformDestroyed(*this); }

RectTransform& requireRectTransform(GameObject& object) {
    if (auto* r = uiOf(object.world()).rectTransformOf(object.transform())) return *r;
    return object.addComponent<RectTransform>();
}

RectTransform* RectTransform::parentRectTransform() const {
    const Transform* p = transform().parent();
    return p ? ui().rectTransformOf(*p) : nullptr;
}

// Anchored positions are derived, so they must be read before the change and written back after
// it. If a parent with a centred pivot grows from 200 to 300 wide, the reference of a child
// anchored to its right edge moves from x = 100 to 150, and a child at anchored x = -10 moves from
// local x = 90 to 140. The change must not destroy objects below, because raw pointers to them are
// held across it.
template <class F>
void RectTransform::keepingLayout(F&& change) {
    // Record this rectangle and everything below it, change, then put the anchored positions back.
    std::vector<std::pair<RectTransform*, Vector2>> kept;
    std::vector<Transform*> stack{&transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (auto* r = ui().rectTransformOf(*t)) kept.emplace_back(r, r->anchoredPosition());
        for (Transform* c : t->children()) stack.push_back(c);
    }
    change();
    for (auto& [r, p] : kept) r->setAnchoredPosition(p);
}

void RectTransform::setAnchorMin(const Vector2& v) {
    keepingLayout([&] { anchorMin_ = v; });
}
void RectTransform::setAnchorMax(const Vector2& v) {
    keepingLayout([&] { anchorMax_ = v; });
}
void RectTransform::setAnchors(const Vector2& min, const Vector2& max) {
    keepingLayout([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}
void RectTransform::setPivot(const Vector2& v) {
    keepingLayout([&] { pivot_ = v; });
}
void RectTransform::setSizeDelta(const Vector2& v) {
    // Skips the walk over the whole subtree when nothing changes.
    if (v == sizeDelta_) return;
    keepingLayout([&] { sizeDelta_ = v; });
}

// Looks only at the direct parent: a plain object in between gives a zero-size rectangle, leaving
// sizeDelta_ as the full size.
Rect RectTransform::parentRect() const {
    if (const RectTransform* r = parentRectTransform()) return r->rect();
    return {};
}

Rect RectTransform::rect() const {
    // In a 1080 wide parent, anchors 0 to 1 with a size delta of -80 give a width of 1000; a pivot
    // of 0.5 then puts the left edge at -500.
    const Vector2 size = parentRect().size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

namespace {
// For a parent spanning x = -100 to 100 and anchors 0.25 to 0.75, pivot 0 selects -50 and pivot 1
// selects 50.
Vector2 anchorReference(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot) {
    return parent.min() + parent.size() * (anchorMin + (anchorMax - anchorMin) * pivot);
}
}  // namespace

Vector2 RectTransform::anchoredPosition() const {
    const Vector3 lp = transform().localPosition();
    return Vector2(lp.x, lp.y) - anchorReference(parentRect(), anchorMin_, anchorMax_, pivot_);
}

void RectTransform::setAnchoredPosition(const Vector2& p) {
    // Starts from the current position so that z is kept.
    Vector3 lp = transform().localPosition();
    const Vector2 xy = anchorReference(parentRect(), anchorMin_, anchorMax_, pivot_) + p;
    lp.x = xy.x;
    lp.y = xy.y;
    transform().setLocalPosition(lp);
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vector2(1.0f) - pivot_); }

void RectTransform::setOffsetMin(const Vector2& v) {
    // Read before the resize, which would move this edge too. With offsets -50 and 50 and a
    // centred pivot, a new minimum of -30 gives size delta 80 and anchored position 10, so the
    // maximum stays at 50.
    const Vector2 max = offsetMax();
    setSizeDelta(max - v);
    setAnchoredPosition(v + sizeDelta_ * pivot_);
}

void RectTransform::setOffsetMax(const Vector2& v) {
    const Vector2 min = offsetMin();
    setSizeDelta(v - min);
    setAnchoredPosition(min + sizeDelta_ * pivot_);
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
    if (axis != 0 && axis != 1) return;
    Vector2 d = sizeDelta_;
    // Takes off the part the anchors already span: 300 wanted in a 1000 wide parent with anchors
    // 0.5 apart gives -200.
    d[axis] = size - parentRect().size()[axis] * (anchorMax_[axis] - anchorMin_[axis]);
    setSizeDelta(d);
}

// Keeps overwriting the result on the way up, so the topmost canvas wins over nested ones. The
// walk stops at the first ancestor without a RectTransform.
Canvas* RectTransform::canvas() const {
    Canvas* found = canvas_;
    for (const RectTransform* r = parentRectTransform(); r; r = r->parentRectTransform())
        if (r->canvas_) found = r->canvas_;
    return found;
}

Matrix4 RectTransform::localToCanvasMatrix() const {
    Canvas* c = canvas();
    if (!c) return transform().localToWorldMatrix();
    if (&c->gameObject() == &gameObject()) return Matrix4(1.0f);
    return glm::inverse(c->transform().localToWorldMatrix()) * transform().localToWorldMatrix();
}

std::array<Vector3, 4> RectTransform::canvasCorners() const {
    return transformed(localToCanvasMatrix(), localCorners(rect()));
}

std::array<Vector3, 4> RectTransform::screenCorners() const {
    Canvas* c = canvas();
    if (!c) return transformed(transform().localToWorldMatrix(), localCorners(rect()));
    std::array<Vector3, 4> out;
    if (c->renderMode() == CanvasRenderMode::ScreenSpace) {
        const auto corners = canvasCorners();
        for (std::size_t i = 0; i < 4; ++i) out[i] = Vector3(c->canvasToScreenPoint(Vector2(corners[i])), 0.0f);
        return out;
    }
    const auto world = transformed(transform().localToWorldMatrix(), localCorners(rect()));
    Camera* cam = cameraOf(*c);
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = cam ? Vector3(Vector2(cam->worldToScreenPoint(world[i])), 0.0f) : world[i];
    return out;
}

std::array<Vector3, 4> RectTransform::worldCorners() const {
    Canvas* c = canvas();
    if (c && c->renderMode() == CanvasRenderMode::ScreenSpace) return screenCorners();
    return transformed(transform().localToWorldMatrix(), localCorners(rect()));
}

std::optional<Vector2> RectTransform::screenPointToLocalPoint(const Vector2& screen) const {
    Canvas* c = canvas();
    if (!c) return std::nullopt;
    if (c->renderMode() == CanvasRenderMode::ScreenSpace) {
        const auto onCanvas = c->screenToCanvasPoint(screen);
        if (!onCanvas) return std::nullopt;
        // The line through the canvas point counts in both directions, since a tilted or shifted
        // rectangle may lie on either side of the canvas plane.
        return planePoint(glm::inverse(localToCanvasMatrix()), Vector3(*onCanvas, 0.0f), kVectorForward, false);
    }
    Camera* cam = cameraOf(*c);
    if (!cam) return std::nullopt;
    const Ray ray = cam->screenPointToRay(screen);
    // Forward only, so a rectangle behind the camera is not hit.
    return planePoint(transform().worldToLocalMatrix(), ray.origin, ray.direction, true);
}

// A pure geometry test: groups, raycast targets and widgets on top are not considered, and a point
// that cannot be mapped counts as outside.
bool RectTransform::containsScreenPoint(const Vector2& screen) const {
    const auto local = screenPointToLocalPoint(screen);
    return local && rect().contains(*local);
}

}  // namespace engine
