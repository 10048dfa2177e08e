// One frame's draw list, flattened from the scene: what any renderer backend consumes. Building
// it is headless (tests read it); the GL backend only turns it into draw calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderers.h"

namespace engine {

class World;

/// Where the scene is seen from. The world is left-handed (+z forward); `view` already flips z
/// into the right-handed eye space of GL, so +x still shows on the right.
struct CameraView {
    Matrix4 view{1.0f};        ///< world → eye
    Matrix4 projection{1.0f};  ///< eye → clip
    Vector3 position{0.0f};
    Vector3 forward{0.0f, 0.0f, 1.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    Vector3 right{1.0f, 0.0f, 0.0f};
    int width = 1;  ///< pixels of the target
    int height = 1;
    Matrix4 viewProjection() const { return projection * view; }
};

/// A perspective view from a pose. `fovY` degrees. [Limit: 0 < near < far, width, height >= 1]
CameraView makeCameraView(const Vector3& position, const Quaternion& rotation, float fovY, float nearPlane,
                          float farPlane, int width, int height);
/// The six planes of a view, for culling bounding spheres.
struct Frustum {
    explicit Frustum(const Matrix4& viewProjection);
    /// True when the sphere lies wholly outside one of the planes.
    bool outside(const Vector3& centre, float radius) const;
    /// True when the box `model` × [min, max] lies wholly outside one of the planes.
    bool outsideBox(const Matrix4& model, const Vector3& min, const Vector3& max) const;
    Vector4 planes[6];  ///< normalised, inside where dot(n, p) + w >= 0
};
/// The largest scale a matrix gives any of its axes.
float maxAxisScale(const Matrix4& m);

/// Clip-space point of a world point projected to pixels (origin bottom-left); none behind the eye.
std::optional<Vector2> projectToPixels(const CameraView& camera, const Vector3& world);

struct MeshDraw {
    MeshPtr mesh;  ///< shared, so a backend's GPU copy can tell when the mesh is gone
    Matrix4 model{1.0f};
    Vector4 colour{1.0f};
    Vector4 tint{0.0f};
    float emissive = 0.0f;
    bool outline = false;
    Vector4 outlineColour{1.0f};
    float outlineWidth = 0.0f;
    float depth = 0.0f;  ///< eye distance of the bounds' centre, for sorting transparent draws
};

struct LineDraw {
    Vector3 start{0.0f};
    Vector3 end{0.0f};
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Vector4 startColour{1.0f};
    Vector4 endColour{1.0f};
    bool additive = true;
};

struct QuadDraw {
    enum class Kind { Sprite, Text };
    Kind kind = Kind::Sprite;
    std::string content;  ///< sprite key or text
    Vector3 centre{0.0f};
    Vector3 axisX{0.5f, 0.0f, 0.0f};  ///< half extents in world units; a text's width comes
    Vector3 axisY{0.0f, 0.5f, 0.0f};  ///< from its glyphs, so axisX is the direction only
    Vector4 colour{1.0f};
    Vector4 outlineColour{0.0f};
    bool bold = false;
    int order = 0;
    float depth = 0.0f;
};

struct ShadowDraw {
    Vector3 centre{0.0f};
    float radius = 0.5f;
    float opacity = 0.4f;
};

struct RenderFrame {
    CameraView camera;
    RenderSettings settings;
    std::vector<MeshDraw> opaque;       ///< creation order
    std::vector<MeshDraw> transparent;  ///< far to near
    std::vector<ShadowDraw> shadows;
    std::vector<LineDraw> lines;
    std::vector<QuadDraw> quads;  ///< by order, then far to near
    std::size_t culled = 0;       ///< meshes left out because they were outside the view

    std::size_t drawCount() const {
        return opaque.size() + transparent.size() + shadows.size() + lines.size() + quads.size();
    }
};

/// Flattens every drawable renderer of the world as seen by `camera`.
RenderFrame collectFrame(World& world, const CameraView& camera);
/// Same into an existing frame, reusing its storage (the window calls this every frame).
void collectFrame(World& world, const CameraView& camera, RenderFrame& out);

/// What the last window frame asked of the GL driver (world.state<DrawStats>(), set by the
/// window backend after each frame; stays zero headless).
struct DrawStats {
    int sceneDrawCalls = 0;   ///< the 3D picture
    int canvasDrawCalls = 0;  ///< the canvases over it
};

/// A renderer backend: the GL one in a window or offscreen, the null one headless.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void render(const RenderFrame& frame) = 0;
};

/// Headless twin: draws nothing, remembers what it was asked to draw.
class NullRenderer final : public Renderer {
  public:
    void render(const RenderFrame& frame) override;
    std::uint64_t framesRendered() const { return frames_; }
    std::size_t lastDrawCount() const { return lastDraws_; }
    std::size_t lastOutlineCount() const { return lastOutlines_; }

  private:
    std::uint64_t frames_ = 0;
    std::size_t lastDraws_ = 0;
    std::size_t lastOutlines_ = 0;
};

}  // namespace engine
