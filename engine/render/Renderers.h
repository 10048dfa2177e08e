// What the scene asks to be drawn: mesh renderers (with an outline pass), two-point lines,
// sprites and world-space texts that face the camera, blob shadows, and the light setup of a
// world. Pure data on components; a renderer backend (GL or null) reads it through RenderRegistry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class World;
template <class T>
class RendererList;

/// A renderer's place in its registry list, kept on the renderer itself: models are built and torn
/// down all game long, and finding the place by a search or a hash on every removal added up.
class RendererSlot {
    template <class T>
    friend class RendererList;
    static constexpr std::size_t kUnlisted = static_cast<std::size_t>(-1);
    std::size_t rendererSlot_ = kUnlisted;
};

/// Draws a mesh at its object's transform.
class MeshRenderer final : public Component, public RendererSlot {
  public:
    explicit MeshRenderer(GameObject& owner, MeshPtr mesh = nullptr, Vector4 colour = Vector4(1.0f));
    ~MeshRenderer() override;

    MeshPtr mesh;
    Vector4 colour{1.0f};   ///< material colour, multiplies the vertex colours; alpha < 1 blends
    Vector4 tint{0.0f};     ///< added on top (hit flashes); rgb 0..1, alpha = strength 0..1
    float emissive = 0.0f;  ///< 0 lit .. 1 unlit (glowing crystals, fire). [Limit: 0..1]
    bool visible = true;

    bool outline = false;  ///< extra pass that draws a bright rim around the silhouette
    Vector4 outlineColour{1.0f, 0.95f, 0.4f, 1.0f};
    float outlineWidth = 0.05f;  ///< world units the silhouette grows by. [Limit: >= 0]
    /// Draw-time scale about the object's origin (selected units grow a little). [Limit: > 0]
    float highlightScale = 1.0f;
    bool castsShadow = true;  ///< reserved for a shadow-map pass; blob shadows are separate

    /// Drawn when active, enabled, visible and holding a non-empty mesh.
    bool drawable() const;
};

/// A straight beam between two world points (laser shots), always facing the camera.
class LineRenderer : public Component, public RendererSlot {
  public:
    explicit LineRenderer(GameObject& owner);
    ~LineRenderer() override;

    /// World points, or local to the object when `useWorldSpace` is false.
    Vector3 start{0.0f};
    Vector3 end{0.0f, 0.0f, 1.0f};
    bool useWorldSpace = true;
    float startWidth = 0.1f;  ///< world units
    float endWidth = 0.1f;
    Vector4 startColour{1.0f};
    Vector4 endColour{1.0f};
    bool additive = true;  ///< glows over what is behind it

    void setPositions(const Vector3& a, const Vector3& b) {
        start = a;
        end = b;
    }
    Vector3 worldStart() const;
    Vector3 worldEnd() const;
};

/// A named vector-drawn sprite on a quad ("card/Color/Blue", "icon/coin"). Billboards face the
/// camera; others lie in the object's xy plane.
class SpriteRenderer : public Component, public RendererSlot {
  public:
    explicit SpriteRenderer(GameObject& owner, std::string sprite = {});
    ~SpriteRenderer() override;

    std::string sprite;        ///< key of the sprite painter; empty draws a plain colour quad
    Vector2 size{1.0f, 1.0f};  ///< world units (before the object's scale)
    Vector4 colour{1.0f};
    bool billboard = false;
    bool visible = true;
    int sortingOrder = 0;  ///< higher draws later among transparent things
};

/// World-space text (floating gold, used-card labels), facing the camera.
class TextRenderer : public Component, public RendererSlot {
  public:
    explicit TextRenderer(GameObject& owner, std::string text = {});
    ~TextRenderer() override;

    std::string text;     ///< UTF-8
    float height = 0.5f;  ///< world units of one line. [Limit: > 0]
    Vector4 colour{1.0f};
    Vector4 outlineColour{0.1f, 0.08f, 0.05f, 1.0f};
    bool bold = true;
    bool visible = true;
    int sortingOrder = 0;
};

/// A soft dark disc on the ground under a unit.
class BlobShadow : public Component, public RendererSlot {
  public:
    explicit BlobShadow(GameObject& owner, float radius = 0.5f);
    ~BlobShadow() override;

    float radius = 0.5f;    ///< world units, before the object's horizontal scale
    float opacity = 0.55f;  ///< [Limit: 0..1]
    float groundY = 0.02f;  ///< the disc stays on the ground while the unit jumps
};

struct DirectionalLight {
    Vector3 direction{0.0f, -1.0f, 0.0f};  ///< the way the light travels, unit length
    Vector3 colour{1.0f};
    float intensity = 1.0f;
};

/// Lights and sky of a world (world.state<RenderSettings>()).
struct RenderSettings {
    DirectionalLight key{glm::normalize(Vector3(-0.45f, -0.8f, 0.4f)), Vector3(1.0f, 0.93f, 0.8f), 0.72f};
    DirectionalLight fill{glm::normalize(Vector3(0.6f, -0.35f, -0.7f)), Vector3(0.55f, 0.68f, 1.0f), 0.3f};
    Vector3 rimColour{1.0f, 0.96f, 0.9f};
    float rimStrength = 0.35f;
    Vector3 skyAmbient{0.42f, 0.46f, 0.56f};
    Vector3 groundAmbient{0.26f, 0.23f, 0.2f};
    Vector4 skyTop = rgb(0x7EC8F2);     ///< clear-colour gradient, top of the screen
    Vector4 skyBottom = rgb(0xDDF1FF);  ///< bottom of the screen
};

/// Poses parts that only the picture shows (effect particles, flashes): collectFrame asks every
/// active one to pose just before it reads the renderers, so a world nobody draws (a headless
/// run) never pays for it. poseForFrame must not create or destroy components.
class FramePoser : public Component, public RendererSlot {
  public:
    explicit FramePoser(GameObject& owner);
    ~FramePoser() override;
    virtual void poseForFrame() = 0;
};

/// Renderers of one kind in the order they registered. A scene unload takes thousands out, so a
/// removal leaves a hole (skipped by the iterators, dropped once they are half the list) instead
/// of shifting everything behind it.
template <class T>
class RendererList {
  public:
    class iterator {
      public:
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        iterator(T* const* at, T* const* end) : at_(at), end_(end) { skip(); }
        T* operator*() const { return *at_; }
        iterator& operator++() {
            ++at_;
            skip();
            return *this;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

      private:
        void skip() {
            while (at_ != end_ && !*at_) ++at_;
        }
        T* const* at_;
        T* const* end_;
    };

    void add(T* item) {
        slot(item) = items_.size();
        items_.push_back(item);
    }
    void remove(T* item) {
        std::size_t& at = slot(item);
        if (at == RendererSlot::kUnlisted || at >= items_.size() || items_[at] != item) return;
        items_[at] = nullptr;
        at = RendererSlot::kUnlisted;
        if (++holes_ * 2 > items_.size()) compact();
    }
    iterator begin() const { return iterator(items_.data(), items_.data() + items_.size()); }
    iterator end() const { return iterator(items_.data() + items_.size(), items_.data() + items_.size()); }
    std::size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }
    T* front() const { return *begin(); }

  private:
    void compact() {
        std::erase(items_, nullptr);
        holes_ = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) slot(items_[i]) = i;
    }
    static std::size_t& slot(T* item) { return static_cast<RendererSlot&>(*item).rendererSlot_; }
    std::vector<T*> items_;
    std::size_t holes_ = 0;
};

/// Every renderer component of a world, in creation order; components register themselves.
struct RenderRegistry {
    RendererList<FramePoser> posers;
    RendererList<MeshRenderer> meshes;
    RendererList<LineRenderer> lines;
    RendererList<SpriteRenderer> sprites;
    RendererList<TextRenderer> texts;
    RendererList<BlobShadow> shadows;
};

}  // namespace engine
