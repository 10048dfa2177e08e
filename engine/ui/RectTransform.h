// The rectangle of a widget inside its parent's rectangle: anchors, pivot, size delta and the
// anchored position, in canvas units with y up. The object's Transform stays the authority of
// the local position, so tweens of the local position and of the anchored position agree:
// the anchored position is read from and written to the local position.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;
class CanvasGroup;
class GameObject;
class Graphic;

struct Rect {
    float x = 0.0f;  ///< left edge
    float y = 0.0f;  ///< bottom edge
    float width = 0.0f;
    float height = 0.0f;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included.
    bool contains(const Vector2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform : public Component {
  public:
    explicit RectTransform(GameObject& owner);
    ~RectTransform() override;

    // Changing anchors, pivot or size keeps the anchored position of this rectangle and of
    // every rectangle below it, as a layout would.
    Vector2 anchorMin() const { return anchorMin_; }  ///< fractions of the parent rectangle, 0..1
    Vector2 anchorMax() const { return anchorMax_; }  ///< fractions of the parent rectangle, 0..1
    void setAnchorMin(const Vector2& v);
    void setAnchorMax(const Vector2& v);
    void setAnchors(const Vector2& min, const Vector2& max);
    Vector2 pivot() const { return pivot_; }  ///< fraction of this rectangle, (0, 0) = bottom-left
    void setPivot(const Vector2& v);
    /// Size beyond the anchors' span: the full size when both anchors coincide.
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(const Vector2& v);

    /// Pivot position relative to the anchor reference point (the point between the anchors
    /// that the pivot selects), canvas units.
    Vector2 anchoredPosition() const;
    void setAnchoredPosition(const Vector2& p);
    /// Lower-left and upper-right corners relative to the anchors' corners.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void setOffsetMin(const Vector2& v);
    void setOffsetMax(const Vector2& v);
    /// Sets the size along one axis (0 = x, 1 = y) whatever the anchors are.
    void setSizeWithCurrentAnchors(int axis, float size);

    /// This rectangle in its own local space: the pivot is the origin.
    Rect rect() const;
    /// The parent rectangle's size and pivot used for the anchors: the parent's RectTransform,
    /// or a zero-size rectangle at the origin when the parent has none.
    Rect parentRect() const;

    /// The root canvas above (or on) this object; null outside any canvas.
    Canvas* canvas() const;
    /// Corners in the root canvas's space (canvas units from its pivot): bottom-left, top-left,
    /// top-right, bottom-right. Outside a canvas: in this object's parent chain's root space.
    std::array<Vector3, 4> canvasCorners() const;
    /// Corners in world space. For a screen-space canvas the "world" is the screen: pixels,
    /// bottom-left origin, z 0 (the same as screenCorners).
    std::array<Vector3, 4> worldCorners() const;
    /// Corners on the screen, pixels from the bottom-left, z 0.
    std::array<Vector3, 4> screenCorners() const;
    /// The screen point in this rectangle's local space (pivot origin), or none when it cannot be
    /// mapped (no canvas, or a world-space canvas seen edge-on or without a camera).
    std::optional<Vector2> screenPointToLocalPoint(const Vector2& screen) const;
    bool containsScreenPoint(const Vector2& screen) const;

    /// Local space of this rectangle → root canvas space (identity on the canvas itself).
    Matrix4 localToCanvasMatrix() const;

    /// The UI components on this same object, in the order they were added.
    const std::vector<Graphic*>& graphicsHere() const { return graphics_; }
    const std::vector<CanvasGroup*>& groupsHere() const { return groups_; }
    Canvas* canvasHere() const { return canvas_; }

  private:
    friend class Graphic;
    friend class CanvasGroup;
    friend class Canvas;
    template <class F>
    void keepingLayout(F&& change);
    RectTransform* parentRectTransform() const;

    std::vector<Graphic*> graphics_;
    std::vector<CanvasGroup*> groups_;
    Canvas* canvas_ = nullptr;
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
};

/// The object's RectTransform, added when it has none.
RectTransform& requireRectTransform(GameObject& object);

}  // namespace engine
