// The UI system of a World: the root canvases in drawing order, hit-testing of the pointer
// against widgets, and the pointer events (down, up, click, drag begin, drag, drag end) sent to
// widgets once per frame before the per-frame steps. Headless; the window backend draws the
// canvases in `canvasesInDrawOrder()` and feeds text entry to `focusedInputField()`.
#pragma once

#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class World;
class Canvas;
class Graphic;
class InputField;
class RectTransform;
class Transform;

class Ui {
  public:
    explicit Ui(World& world);
    ~Ui();

    /// Reads this frame's pointer from Input and sends the events it makes. If the pointer was
    /// released and pressed again in one frame, the old press ends before the new one starts.
    void dispatchPointerEvents();

    /// Root canvases that are active and enabled, bottom first: world-space ones, then
    /// screen-space ones, each by sort order, then by the order they were enabled in.
    std::vector<Canvas*> canvasesInDrawOrder() const;

    /// Every raycast target under a screen point (pixels, bottom-left origin), topmost first.
    /// Respects canvas and sibling order, inactive objects, disabled graphics and canvas groups
    /// that do not block raycasts. Only canvases that hold an active raycast target are walked.
    std::vector<Graphic*> raycastAll(const Vector2& screen) const;
    /// The topmost raycast target under a screen point; null when none.
    Graphic* raycast(const Vector2& screen) const;
    /// A widget is under the pointer's current position (so battlefield touches can be ignored).
    bool isPointerOverWidget() const;
    bool isPointOverWidget(const Vector2& screen) const { return raycast(screen) != nullptr; }

    /// Pixels the pointer must move while held before a drag begins.
    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float pixels) { dragThreshold_ = pixels < 0.0f ? 0.0f : pixels; }

    /// The press in progress: the object that took the down event, the one taking drag events.
    GameObject* pressedObject() const;
    GameObject* draggedObject() const;
    bool dragging() const { return dragging_; }

    InputField* focusedInputField() const;

    /// The RectTransform on the object of `t`, or null (a map lookup, no component scan).
    RectTransform* rectTransformOf(const Transform& t) const;

    // Used by the widgets themselves.
    void rectTransformCreated(RectTransform& rect);
    void rectTransformDestroyed(RectTransform& rect);
    void canvasEnabled(Canvas& canvas);
    void canvasDisabled(Canvas& canvas);
    void canvasModeChanged();
    void setFocusedInputField(InputField* field);
    void graphicEnabled(Graphic& graphic);
    void graphicDisabled(Graphic& graphic);

  private:
    /// As the public one, but only the canvases of `only`, into `out`.
    void canvasesInDrawOrder(const std::vector<const Canvas*>& only, std::vector<Canvas*>& out) const;
    void press(const Vector2& at);
    void moveAndDrag(const Vector2& to);
    void release(const Vector2& at);
    GameObject* hitAt(const Vector2& screen) const;
    PointerEventData eventData(const Vector2& at, const Vector2& delta, GameObject* hit) const;

    World& world_;
    std::vector<Handle<Canvas>> canvases_;  ///< enable order
    std::uint64_t lastCanvasRank_ = 0;      ///< given to the canvas enabled last
    /// The screen-space ones of `canvases_`, in the same order: only they take on the screen
    /// size each frame, and most canvases are world-space bars. Rebuilt when `canvases_` or a
    /// render mode changes.
    std::vector<Handle<Canvas>> screenCanvases_;
    bool screenCanvasesStale_ = false;
    std::unordered_map<const Transform*, RectTransform*> rects_;
    std::vector<Graphic*> graphics_;  ///< active and enabled, in no particular order
    // Lists a hit test fills, kept so that a test allocates nothing (hit tests do not nest).
    mutable std::vector<const Canvas*> targeted_;
    mutable std::vector<Canvas*> hitCanvases_;
    float dragThreshold_ = 10.0f;
    // The press in progress.
    bool pressActive_ = false;
    Handle<GameObject> pressTarget_;  ///< took the down event
    Handle<GameObject> upTarget_;     ///< takes the up event
    Handle<GameObject> clickTarget_;  ///< would take a click
    Handle<GameObject> dragTarget_;   ///< takes the drag events
    bool dragging_ = false;
    Vector2 pressPosition_{0.0f};
    Vector2 lastPosition_{0.0f};
    Handle<InputField> focused_;
    /// Which pointer-handler interfaces a component type implements, by its type_info: a bit
    /// per interface that it was asked for (high byte) and the answer (low byte). A cast's
    /// answer depends on the component's type alone, so a known "no" needs no cast again.
    std::unordered_map<const std::type_info*, std::uint16_t> handlerKinds_;
};

}  // namespace engine
