// The OpenGL ES 3.0 renderer: draws a RenderFrame into its own framebuffer at the render
// resolution (lit faceted meshes, an outline pass through the stencil, blob shadows, beams,
// camera-facing sprites and texts), then reads it back or shows it letterboxed in a window.
// Needs a current GLES 3 context (the SDL window's, the page's WebGL 2 one, or an offscreen EGL
// one in tests).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/TextureAtlas.h"

namespace engine {

/// Rasters for sprite keys and texts; the window backend supplies cairo and font ones.
struct QuadBitmaps {
    /// The picture for a sprite key, drawn for about `pixelHeight` pixels; empty = plain quad.
    std::function<Bitmap(const std::string& key, int pixelHeight)> sprite;
    /// A line of text with its outline; empty = not drawn.
    std::function<Bitmap(const QuadDraw& text, int pixelHeight)> text;
};

class GlRenderer final : public Renderer {
  public:
    /// Compiles the shaders; `samples` multisampling (0/1 = off). Check ok() afterwards.
    explicit GlRenderer(int samples = 4);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    void setImages(QuadBitmaps images) { images_ = std::move(images); }
    /// Draws into the render target, resized to the frame camera's pixels when they differ.
    void render(const RenderFrame& frame) override;
    /// Runs `draw` with the render target bound (UI canvases drawn after the 3D).
    void drawOnTarget(const std::function<void()>& draw);
    /// The last frame, rows top to bottom.
    Bitmap readPixels();
    /// Shows the last frame in the default framebuffer of a `windowWidth` × `windowHeight`
    /// drawable, scaled to fit with bars; returns the rectangle used (x, y, w, h).
    std::array<int, 4> present(int windowWidth, int windowHeight);

    int targetWidth() const { return width_; }
    int targetHeight() const { return height_; }
    std::size_t cachedMeshCount() const { return meshes_.size(); }
    /// GL draw calls of the last render(): one per mesh and outline state, shadows, beams and
    /// runs of camera-facing quads on one texture.
    int lastDrawCalls() const { return drawCalls_; }
    /// Triangles sent to the driver by the last render(); parts of big meshes out of view are not.
    std::size_t lastTriangles() const { return triangles_; }

  private:
    /// A stretch of a big mesh's triangles with their bounds, culled on its own.
    struct Slice {
        MeshBox box;    ///< model space
        int first = 0;  ///< first index
        int count = 0;  ///< indices
    };
    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
        bool fineFaces = false;     ///< small faces only: the rim is lit per vertex
        bool wideIndices = false;   ///< 32-bit indices (more than 65535 corners)
        std::vector<Slice> slices;  ///< empty: drawn whole
    };
    /// Splits a big mesh (the ground with its scenery) into slices along its longest horizontal
    /// side, reordering `indices` slice by slice; none for small meshes.
    static std::vector<Slice> sliceTriangles(const std::vector<float>& vertices, std::vector<std::uint32_t>& indices);
    struct Program {
        unsigned id = 0;
        std::unordered_map<std::string, int> uniforms;
        int at(const char* name);
    };

    bool buildPrograms();
    void resizeTarget(int width, int height);
    void releaseTarget();
    GpuMesh* gpuMesh(const MeshPtr& mesh);
    void drawSky(const RenderFrame& frame);
    void drawMeshes(const RenderFrame& frame, const std::vector<MeshDraw>& draws, bool outlinePass, bool keepOrder);
    void drawShadows(const RenderFrame& frame);
    void drawLines(const RenderFrame& frame);
    void drawQuads(const RenderFrame& frame);
    void setMeshUniforms(Program& program, const RenderFrame& frame);
    void evict();

    bool ok_ = false;
    std::string error_;
    int samples_;
    int width_ = 0, height_ = 0;
    unsigned msFbo_ = 0, msColour_ = 0, msDepth_ = 0;  ///< multisampled target (when samples > 1)
    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;        ///< resolved target, read and shown
    Program meshPixelRim_, meshVertexRim_, sky_, flat_;
    unsigned skyVao_ = 0;
    unsigned dynVao_ = 0, dynVbo_ = 0;  ///< streamed quads: position, uv, colour
    unsigned instanceVbo_ = 0;          ///< streamed per-instance model matrix, colours, emissive
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    TextureAtlas atlas_{512, 4, 200};  ///< world-space text and sprite pictures (a few labels at a time)
    int drawCalls_ = 0;
    std::size_t triangles_ = 0;
    QuadBitmaps images_;
    std::uint64_t frameNumber_ = 0;
    std::vector<float> scratch_;
    std::vector<float> instances_;
    std::vector<std::size_t> order_;
    std::vector<GpuMesh*> gpu_;  ///< per draw of the pass being drawn (only the drawn ones are set)
};

}  // namespace engine
