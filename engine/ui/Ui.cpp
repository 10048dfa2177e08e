#include "engine/ui/Ui.h"

#include <algorithm>

#include <cmath>
#include <type_traits>
#include <typeinfo>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WorldSystems.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

using HandlerKinds = std::unordered_map<const std::type_info*, std::uint16_t>;

template <class H>
constexpr std::uint16_t kindBit() {
    if constexpr (std::is_same_v<H, PointerDownHandler>) return 1u << 0;
    if constexpr (std::is_same_v<H, PointerUpHandler>) return 1u << 1;
    if constexpr (std::is_same_v<H, PointerClickHandler>) return 1u << 2;
    if constexpr (std::is_same_v<H, BeginDragHandler>) return 1u << 3;
    if constexpr (std::is_same_v<H, DragHandler>) return 1u << 4;
    if constexpr (std::is_same_v<H, EndDragHandler>) return 1u << 5;
}

template <class H>
H* handlerOn(HandlerKinds& kinds, Component* c) {
    if (!c->isActiveAndEnabled()) return nullptr;
    constexpr std::uint16_t asked = static_cast<std::uint16_t>(kindBit<H>() << 8);
    std::uint16_t& known = kinds[&typeid(*c)];
    if ((known & asked) && !(known & kindBit<H>())) return nullptr;
    H* handler = dynamic_cast<H*>(c);
    known = static_cast<std::uint16_t>(known | asked | (handler ? kindBit<H>() : 0u));
    return handler;
}

/// The nearest object, from `from` up through its parents, with an active handler of type H.
template <class H>
GameObject* findHandler(HandlerKinds& kinds, GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (handlerOn<H>(kinds, c.get())) return &t->gameObject();
    return nullptr;
}

GameObject* findDragHandler(HandlerKinds& kinds, GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (handlerOn<BeginDragHandler>(kinds, c.get()) || handlerOn<DragHandler>(kinds, c.get()) ||
                handlerOn<EndDragHandler>(kinds, c.get()))
                return &t->gameObject();
    return nullptr;
}

/// Runs `f` on every active handler of type H on `target`; handlers may add components or
/// destroy objects, so the list is taken first and each entry is re-checked through a handle.
template <class H, class F>
void send(HandlerKinds& kinds, GameObject* target, F&& f) {
    if (!target) return;
    std::vector<Handle<Component>> list;
    for (const auto& c : target->components()) list.emplace_back(c.get());
    for (auto& h : list) {
        Component* c = h.get();
        if (!c) continue;
        if (H* handler = handlerOn<H>(kinds, c)) f(*handler);
    }
}

/// What one canvas's hit test needs, worked out once per canvas rather than per widget.
struct HitQuery {
    Matrix4 toCanvas{1.0f};  ///< world → the space the pointer is given in
    Vector3 origin{0.0f};    ///< pointer ray in that space
    Vector3 direction{0.0f, 0.0f, 1.0f};
    bool forwardOnly = false;  ///< a camera ray hits only in front of the camera
};

bool hits(const Graphic& g, const HitQuery& q) {
    const Matrix4& toLocal = g.hitToLocal(q.toCanvas);
    const Vector3 o = Vector3(toLocal * Vector4(q.origin, 1.0f));
    const Vector3 d = Vector3(toLocal * Vector4(q.direction, 0.0f));
    if (std::fabs(d.z) < 1e-8f) return false;  // seen edge-on
    const float t = -o.z / d.z;
    if (q.forwardOnly && t < 0.0f) return false;
    return g.rectTransform().rect().contains(Vector2(o.x + d.x * t, o.y + d.y * t));
}

void collectHits(const Ui& ui, const Transform& t, const HitQuery& q, bool groupsLetThrough,
                 std::vector<Graphic*>& out) {
    if (!t.gameObject().activeSelf()) return;
    // Widgets, groups and canvases always come with a RectTransform, which lists them.
    const RectTransform* rt = ui.rectTransformOf(t);
    if (rt) {
        if (const Canvas* nested = rt->canvasHere(); nested && !nested->enabled()) return;
        for (const CanvasGroup* g : rt->groupsHere())
            if (g->enabled()) groupsLetThrough = (groupsLetThrough && !g->ignoreParentGroups()) || !g->blocksRaycasts();
    }
    // Later siblings and children draw over their parent: visit them first.
    const auto& children = t.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) collectHits(ui, **it, q, groupsLetThrough, out);
    if (groupsLetThrough || !rt) return;
    const auto& own = rt->graphicsHere();
    for (auto it = own.rbegin(); it != own.rend(); ++it)
        if ((*it)->enabled() && (*it)->raycastTarget() && hits(**it, q)) out.push_back(*it);
}

}  // namespace

Ui::Ui(World& world) : world_(world) {}
Ui::~Ui() = default;

RectTransform* Ui::rectTransformOf(const Transform& t) const {
    const auto it = rects_.find(&t);
    return it == rects_.end() ? nullptr : it->second;
}

void Ui::rectTransformCreated(RectTransform& rect) { rects_.emplace(&rect.transform(), &rect); }

void Ui::rectTransformDestroyed(RectTransform& rect) {
    const auto it = rects_.find(&rect.transform());
    if (it != rects_.end() && it->second == &rect) rects_.erase(it);
}

void Ui::canvasEnabled(Canvas& canvas) {
    if (canvas.uiRank_ != 0) return;  // listed already
    canvases_.emplace_back(&canvas);
    canvas.uiRank_ = ++lastCanvasRank_;
    screenCanvasesStale_ = true;
}

void Ui::canvasDisabled(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Handle<Canvas>& h) { return !h || h.get() == &canvas; });
    canvas.uiRank_ = 0;
    screenCanvasesStale_ = true;
}

void Ui::canvasModeChanged() { screenCanvasesStale_ = true; }

namespace {

bool drawnBelow(const Canvas* a, const Canvas* b) {
    const bool as = a->renderMode() == CanvasRenderMode::ScreenSpace;
    const bool bs = b->renderMode() == CanvasRenderMode::ScreenSpace;
    if (as != bs) return !as;
    return a->sortOrder() < b->sortOrder();
}

}  // namespace

std::vector<Canvas*> Ui::canvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    for (const auto& h : canvases_)
        if (Canvas* c = h.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), drawnBelow);
    return out;
}

void Ui::canvasesInDrawOrder(const std::vector<const Canvas*>& only, std::vector<Canvas*>& out) const {
    // The few canvases asked for, in the order of the list of all (ranks grow along it), then
    // sorted stably as the public one sorts: the same canvases in the same order, without a
    // walk of every health bar's canvas.
    out.clear();
    for (const Canvas* c : only)
        if (c->uiRank_ != 0 && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(const_cast<Canvas*>(c));
    auto byRank = [](const Canvas* a, const Canvas* b) { return a->uiRank_ < b->uiRank_; };
    // Insertion sorts: stable, and the lists hold a handful.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && byRank(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && drawnBelow(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}

void Ui::graphicEnabled(Graphic& graphic) {
    if (graphic.uiSlot_ < graphics_.size() && graphics_[graphic.uiSlot_] == &graphic) return;
    graphic.uiSlot_ = graphics_.size();
    graphics_.push_back(&graphic);
}

void Ui::graphicDisabled(Graphic& graphic) {
    const std::size_t slot = graphic.uiSlot_;
    if (slot >= graphics_.size() || graphics_[slot] != &graphic) return;
    graphics_[slot] = graphics_.back();
    graphics_[slot]->uiSlot_ = slot;
    graphics_.pop_back();
}

std::vector<Graphic*> Ui::raycastAll(const Vector2& screen) const {
    std::vector<Graphic*> out;
    // Canvases with nothing the pointer can hit (a unit's health bar) are not walked at all.
    std::vector<const Canvas*>& targeted = targeted_;
    targeted.clear();
    for (const Graphic* g : graphics_)
        if (g->raycastTarget())
            if (const Canvas* c = g->canvas(); c && std::find(targeted.begin(), targeted.end(), c) == targeted.end())
                targeted.push_back(c);
    if (targeted.empty()) return out;
    // Sorting is stable, so leaving the others out first keeps the order of the targeted ones.
    std::vector<Canvas*>& canvases = hitCanvases_;
    canvasesInDrawOrder(targeted, canvases);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const Canvas& c = **it;
        HitQuery q;
        if (c.renderMode() == CanvasRenderMode::ScreenSpace) {
            // Straight into the screen, in canvas space (the canvas's own transform does not count).
            const auto p = c.screenToCanvasPoint(screen);
            q.toCanvas = c.transform().worldToLocalMatrix();
            q.origin = Vector3(*p, 0.0f);
        } else {
            const Camera* cam = c.worldCamera() ? c.worldCamera() : Camera::main(world_);
            if (!cam) continue;
            const Ray ray = cam->screenPointToRay(screen);
            q.origin = ray.origin;
            q.direction = ray.direction;
            q.forwardOnly = true;
        }
        collectHits(*this, c.transform(), q, false, out);
    }
    return out;
}

Graphic* Ui::raycast(const Vector2& screen) const {
    // Same walk as raycastAll; canvases are few, so stopping early is not worth a second path.
    const auto all = raycastAll(screen);
    return all.empty() ? nullptr : all.front();
}

bool Ui::isPointerOverWidget() const { return raycast(inputOf(world_).pointerPosition()) != nullptr; }

GameObject* Ui::pressedObject() const { return pressTarget_.get(); }
GameObject* Ui::draggedObject() const { return dragTarget_.get(); }
InputField* Ui::focusedInputField() const { return focused_.get(); }

void Ui::setFocusedInputField(InputField* field) {
    InputField* old = focused_.get();
    if (old == field) return;
    focused_ = field;
    if (old) old->deactivate();
}

void Ui::dispatchPointerEvents() {
    if (screenCanvasesStale_) {
        screenCanvases_.clear();
        for (const auto& h : canvases_)
            if (const Canvas* c = h.get(); c && c->renderMode() == CanvasRenderMode::ScreenSpace)
                screenCanvases_.push_back(h);
        screenCanvasesStale_ = false;
    }
    // World-space canvases have no screen layout to refresh.
    for (const auto& h : screenCanvases_)
        if (Canvas* c = h.get()) c->refreshLayout();

    const Input& in = inputOf(world_);
    const Vector2 pos = in.pointerPosition();
    // Phase: a lift-and-touch-again inside one frame ends the old press first.
    if (in.pointerReleased() && in.releasedBeforePress() && pressActive_) release(lastPosition_);
    // Phase: a new press (one still open here lost its up event: end it).
    if (in.pointerPressed()) {
        if (pressActive_) release(lastPosition_);
        press(in.pointerPressPosition());
    }
    // Phase: movement, drag begin and drag.
    if (pressActive_) moveAndDrag(pos);
    // Phase: release.
    if (pressActive_ && !in.pointerHeld()) release(pos);
    lastPosition_ = pos;
}

void Ui::press(const Vector2& at) {
    pressActive_ = true;
    dragging_ = false;
    pressPosition_ = lastPosition_ = at;
    GameObject* hit = hitAt(at);

    if (InputField* f = focused_.get(); f && (!hit || !hit->transform().isChildOf(f->transform()))) f->deactivate();

    GameObject* down = findHandler<PointerDownHandler>(handlerKinds_, hit);
    clickTarget_ = findHandler<PointerClickHandler>(handlerKinds_, hit);
    upTarget_ = findHandler<PointerUpHandler>(handlerKinds_, hit);
    dragTarget_ = findDragHandler(handlerKinds_, hit);
    pressTarget_ = down ? down : clickTarget_.get();

    PointerEventData e = eventData(at, Vector2(0.0f), hit);
    send<PointerDownHandler>(handlerKinds_, down, [&](PointerDownHandler& h) { h.onPointerDown(e); });
}

void Ui::moveAndDrag(const Vector2& to) {
    const Vector2 delta = to - lastPosition_;
    lastPosition_ = to;
    GameObject* target = dragTarget_.get();
    if (!target) return;
    bool moved = delta != Vector2(0.0f);
    if (!dragging_) {
        const Vector2 d = to - pressPosition_;
        if (d.x * d.x + d.y * d.y <= dragThreshold_ * dragThreshold_) return;
        dragging_ = true;
        moved = true;
        PointerEventData e = eventData(to, delta, hitAt(to));
        send<BeginDragHandler>(handlerKinds_, target, [&](BeginDragHandler& h) { h.onBeginDrag(e); });
    }
    if (!moved) return;
    PointerEventData e = eventData(to, delta, hitAt(to));
    send<DragHandler>(handlerKinds_, dragTarget_.get(), [&](DragHandler& h) { h.onDrag(e); });
}

void Ui::release(const Vector2& at) {
    GameObject* hit = hitAt(at);
    PointerEventData e = eventData(at, at - lastPosition_, hit);
    const bool wasDragging = dragging_;
    const Handle<GameObject> click = clickTarget_;
    const Handle<GameObject> drag = dragTarget_;
    send<PointerUpHandler>(handlerKinds_, upTarget_.get(), [&](PointerUpHandler& h) { h.onPointerUp(e); });
    if (!wasDragging && click && findHandler<PointerClickHandler>(handlerKinds_, hit) == click.get())
        send<PointerClickHandler>(handlerKinds_, click.get(), [&](PointerClickHandler& h) { h.onPointerClick(e); });
    if (wasDragging) send<EndDragHandler>(handlerKinds_, drag.get(), [&](EndDragHandler& h) { h.onEndDrag(e); });

    pressActive_ = false;
    dragging_ = false;
    pressTarget_.reset();
    upTarget_.reset();
    clickTarget_.reset();
    dragTarget_.reset();
}

GameObject* Ui::hitAt(const Vector2& screen) const {
    Graphic* g = raycast(screen);
    return g ? &g->gameObject() : nullptr;
}

PointerEventData Ui::eventData(const Vector2& at, const Vector2& delta, GameObject* hit) const {
    PointerEventData e;
    e.position = at;
    e.pressPosition = pressPosition_;
    e.delta = delta;
    e.hit = hit;
    e.pressed = pressTarget_.get();
    e.dragged = dragTarget_.get();
    e.dragging = dragging_;
    return e;
}

}  // namespace engine
