// Pointer events for widgets. A component takes part by also deriving from the handler
// interfaces it cares about; each event goes to the nearest object, starting at the topmost
// widget under the pointer and walking up its parents, that has an active and enabled component
// implementing that handler. `PointerHandler` implements all six with empty bodies, so a
// component deriving from it takes every event.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
    Vector2 position{0.0f};         ///< screen pixels, bottom-left origin
    Vector2 pressPosition{0.0f};    ///< where the pointer went down
    Vector2 delta{0.0f};            ///< movement since the previous frame, pixels
    GameObject* hit = nullptr;      ///< topmost raycast target under the pointer now; may be null
    GameObject* pressed = nullptr;  ///< object that took the down event; may be null
    GameObject* dragged = nullptr;  ///< object that takes the drag events; may be null
    bool dragging = false;          ///< a drag has begun for this press
};

class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& event) = 0;
};
class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    /// Goes to the nearest up handler above the widget pressed, wherever the pointer is now.
    virtual void onPointerUp(PointerEventData& event) = 0;
};
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    /// Down and up over the same handler, with no drag begun in between.
    virtual void onPointerClick(PointerEventData& event) = 0;
};
class BeginDragHandler {
  public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& event) = 0;
};
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    /// Every frame of a drag in which the pointer moved (and in the frame it began).
    virtual void onDrag(PointerEventData& event) = 0;
};
class EndDragHandler {
  public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& event) = 0;
};

class PointerHandler : public PointerDownHandler,
                       public PointerUpHandler,
                       public PointerClickHandler,
                       public BeginDragHandler,
                       public DragHandler,
                       public EndDragHandler {
  public:
    void onPointerDown(PointerEventData&) override {}
    void onPointerUp(PointerEventData&) override {}
    void onPointerClick(PointerEventData&) override {}
    void onBeginDrag(PointerEventData&) override {}
    void onDrag(PointerEventData&) override {}
    void onEndDrag(PointerEventData&) override {}
};

}  // namespace engine
