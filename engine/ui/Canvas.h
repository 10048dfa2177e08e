// Canvases (the roots that widgets are drawn and hit-tested on) and canvas groups (alpha and
// input switches for a whole subtree). A screen-space canvas is always 1080 units wide and as
// tall as the screen's aspect makes it (reference 1080 × 1920 matched on width); its origin is
// its centre. A world-space canvas is placed by its transform (health bars, floating gold).
#pragma once

#include <cstdint>

#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;
class RectTransform;
class World;

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

class Canvas : public Component {
  public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    explicit Canvas(GameObject& owner, CanvasRenderMode mode = CanvasRenderMode::ScreenSpace);
    ~Canvas() override;

    CanvasRenderMode renderMode() const { return mode_; }
    void setRenderMode(CanvasRenderMode mode);
    /// Higher draws on top and takes the pointer first; screen-space canvases are above all
    /// world-space ones. Equal orders keep the order the canvases were enabled in.
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }
    /// Camera used to hit-test a world-space canvas; none = the main camera.
    Camera* worldCamera() const;
    void setWorldCamera(Camera* camera);

    RectTransform& rectTransform() const { return *rect_; }
    /// A canvas inside another canvas is part of that one; only root canvases sort and draw.
    bool isRootCanvas() const;
    /// Canvas units: 1080 × (1080 · screen height / screen width) for screen space; the
    /// RectTransform's size for world space.
    Vector2 size() const;
    /// Screen pixels per canvas unit (screen width / 1080) for screen space; 1 for world space.
    float scaleFactor() const;

    /// Screen pixels (bottom-left origin) → canvas units from the canvas pivot. For a world-space
    /// canvas the point is found along the camera ray; none when it misses the canvas plane.
    std::optional<Vector2> screenToCanvasPoint(const Vector2& screen) const;
    Vector2 canvasToScreenPoint(const Vector2& canvasPoint) const;

    /// Screen-space canvases: takes on the current screen size (the layout below keeps its
    /// anchored positions). The UI calls it every frame; call it after changing the screen.
    void refreshLayout();

    void onEnable() override;
    void onDisable() override;

  private:
    friend class Ui;
    CanvasRenderMode mode_;
    int sortOrder_ = 0;
    RectTransform* rect_;
    Handle<Camera> worldCamera_;
    /// Rank in the UI's list of enabled canvases, which keeps the order they were enabled in;
    /// 0 while not listed.
    std::uint64_t uiRank_ = 0;
};

/// Alpha multiplies down the tree; interactable off disables buttons and fields below;
/// blocksRaycasts off lets the pointer pass through everything below.
class CanvasGroup : public Component {
  public:
    /// Adds a RectTransform to the object when it has none.
    explicit CanvasGroup(GameObject& owner);
    float alpha() const { return alpha_; }  ///< 0..1
    void setAlpha(float alpha);
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    /// Groups above this one have no say below it.
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

    /// Product of the enabled groups' alpha on the object and its ancestors.
    static float groupAlpha(const GameObject& object);
    /// False when an enabled group on the object or an ancestor is not interactable.
    static bool groupsAllowInteraction(const GameObject& object);
    /// False when an enabled group on the object or an ancestor does not block raycasts.
    static bool groupsAllowRaycasts(const GameObject& object);

  private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

/// World point → position on a canvas: v = the camera's viewport point of `world`; with (w, h)
/// the rectangle's size and (px, py) its pivot, (v.x·w − w·px, v.y·h − h·py).
Vector2 worldToCanvasPosition(const RectTransform& canvas, const Camera& camera, const Vector3& world);

}  // namespace engine
