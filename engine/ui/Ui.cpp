#include "engine/ui/Ui.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

template <class H>
H* handlerOn(Component* c) {
    if (!c->isActiveAndEnabled()) return nullptr;
    return dynamic_cast<H*>(c);
}

/// The nearest object, from `from` up through its parents, with an active handler of type H.
template <class H>
GameObject* findHandler(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (handlerOn<H>(c.get())) return &t->gameObject();
    return nullptr;
}

GameObject* findDragHandler(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (handlerOn<BeginDragHandler>(c.get()) || handlerOn<DragHandler>(c.get()) || handlerOn<EndDragHandler>(c.get()))
                return &t->gameObject();
    return nullptr;
}

/// Runs `f` on every active handler of type H on `target`; handlers may add components or
/// destroy objects, so the list is taken first and each entry is re-checked through a handle.
template <class H, class F>
void send(GameObject* target, F&& f) {
    if (!target) return;
    std::vector<Handle<Component>> list;
    for (const auto& c : target->components()) list.emplace_back(c.get());
    for (auto& h : list) {
        Component* c = h.get();
        if (!c) continue;
        if (H* handler = handlerOn<H>(c)) f(*handler);
    }
}

void collectHits(const Transform& t, const Vector2& screen, std::vector<Graphic*>& out) {
    const GameObject& go = t.gameObject();
    if (!go.activeSelf()) return;
    if (const auto* nested = go.getComponent<Canvas>(); nested && !nested->enabled()) return;
    // Later siblings and children draw over their parent: visit them first.
    const auto& children = t.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) collectHits(**it, screen, out);
    for (Graphic* g : go.getComponents<Graphic>()) {
        if (!g->enabled() || !g->raycastTarget()) continue;
        if (!CanvasGroup::groupsAllowRaycasts(go)) continue;
        if (g->rectTransform().containsScreenPoint(screen)) out.push_back(g);
    }
}

}  // namespace

Ui::Ui(World& world) : world_(world) {}
Ui::~Ui() = default;

void Ui::canvasEnabled(Canvas& canvas) {
    for (const auto& h : canvases_)
        if (h.get() == &canvas) return;
    canvases_.emplace_back(&canvas);
}

void Ui::canvasDisabled(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Handle<Canvas>& h) { return !h || h.get() == &canvas; });
}

std::vector<Canvas*> Ui::canvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    for (const auto& h : canvases_)
        if (Canvas* c = h.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        const bool as = a->renderMode() == CanvasRenderMode::ScreenSpace;
        const bool bs = b->renderMode() == CanvasRenderMode::ScreenSpace;
        if (as != bs) return !as;
        return a->sortOrder() < b->sortOrder();
    });
    return out;
}

std::vector<Graphic*> Ui::raycastAll(const Vector2& screen) const {
    std::vector<Graphic*> out;
    const auto canvases = canvasesInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) collectHits((*it)->transform(), screen, out);
    return out;
}

Graphic* Ui::raycast(const Vector2& screen) const {
    // Same walk as raycastAll; canvases are few, so stopping early is not worth a second path.
    const auto all = raycastAll(screen);
    return all.empty() ? nullptr : all.front();
}

bool Ui::isPointerOverWidget() const { return raycast(world_.input().pointerPosition()) != nullptr; }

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
    for (const auto& h : canvases_)
        if (Canvas* c = h.get()) c->refreshLayout();

    const Input& in = world_.input();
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
    pressHit_ = hit;

    if (InputField* f = focused_.get(); f && (!hit || !hit->transform().isChildOf(f->transform()))) f->deactivate();

    GameObject* down = findHandler<PointerDownHandler>(hit);
    clickTarget_ = findHandler<PointerClickHandler>(hit);
    upTarget_ = findHandler<PointerUpHandler>(hit);
    dragTarget_ = findDragHandler(hit);
    pressTarget_ = down ? down : clickTarget_.get();

    PointerEventData e = eventData(at, Vector2(0.0f), hit);
    send<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.onPointerDown(e); });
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
        send<BeginDragHandler>(target, [&](BeginDragHandler& h) { h.onBeginDrag(e); });
    }
    if (!moved) return;
    PointerEventData e = eventData(to, delta, hitAt(to));
    send<DragHandler>(dragTarget_.get(), [&](DragHandler& h) { h.onDrag(e); });
}

void Ui::release(const Vector2& at) {
    GameObject* hit = hitAt(at);
    PointerEventData e = eventData(at, at - lastPosition_, hit);
    const bool wasDragging = dragging_;
    const Handle<GameObject> click = clickTarget_;
    const Handle<GameObject> drag = dragTarget_;
    send<PointerUpHandler>(upTarget_.get(), [&](PointerUpHandler& h) { h.onPointerUp(e); });
    if (!wasDragging && click && findHandler<PointerClickHandler>(hit) == click.get())
        send<PointerClickHandler>(click.get(), [&](PointerClickHandler& h) { h.onPointerClick(e); });
    if (wasDragging) send<EndDragHandler>(drag.get(), [&](EndDragHandler& h) { h.onEndDrag(e); });

    pressActive_ = false;
    dragging_ = false;
    pressHit_.reset();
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
