// Draws the world's canvases over the 3D picture: images (sprite pictures or plain colour, with
// simple and filled types), texts through the text rasteriser it is handed, the pressed and disabled
// looks of buttons, canvas-group alpha and sibling order. Also rasters world-space texts for
// the GL renderer. Needs the current GL context of the render target.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/TextureAtlas.h"
#include "engine/ui/TextRaster.h"

namespace engine {

class World;
class GameObject;
class Canvas;
namespace art {
class SpriteBook;
}

/// A sprite's picture at a pixel size, in the sprite's own colours or in `variant`.
using SpritePictureSource =
    std::function<std::optional<Bitmap>(const std::string& name, int width, int height, std::optional<Color> variant)>;

class UiPainter {
  public:
    /// Sprites are drawn from `sprites` (the caller keeps it alive); without a book, or for a name
    /// it lacks, an image draws as its plain colour. Texts go through `text` (the platform's font
    /// backend); without one every text is empty.
    explicit UiPainter(const art::SpriteBook* sprites = nullptr, std::unique_ptr<TextRaster> text = nullptr);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    /// Where sprite pictures come from (the sprite book by default); without a picture an image
    /// draws as its plain colour.
    void setSpriteSource(SpritePictureSource source) { sprites_ = std::move(source); }
    /// Draws every root canvas bottom first on a target of `width` × `height` pixels; world-space
    /// canvases are placed through `camera`.
    void draw(World& world, int width, int height, const std::optional<CameraView>& camera = std::nullopt);
    /// Text and sprite rasters for world-space texts and sprites of the 3D renderer.
    QuadBitmaps quadBitmaps();

    /// One line (or wrapped block when `wrapWidth` > 0) of text, with an optional outline of
    /// `outlinePixels` in `outline` colour. Empty when the font is missing.
    Bitmap rasterText(const std::string& text, int pixelSize, bool bold, const Color& colour,
                      std::optional<Color> outline, int outlinePixels, int wrapWidth = 0);
    bool fontsLoaded() const { return text_ && text_->ready(); }
    /// GL draw calls of the last draw(): one per run of widgets on one texture.
    int lastDrawCalls() const { return drawCalls_; }
    /// Sprite and text pictures cached for the canvases.
    const TextureAtlas& atlas() const { return atlas_; }
    /// Why the canvas program could not be built; empty when it was (canvases are then not drawn).
    const std::string& glError() const { return glError_; }

  private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };

    void drawObject(GameObject& object, const Canvas& canvas, const Color& inherited, bool inheritedGrey,
                    float pressScale, Vector2 pressCentre);
    void flush(unsigned texture);
    std::array<Vector2, 4> toPixels(const Canvas& canvas, const std::array<Vector3, 4>& corners) const;

    std::unique_ptr<TextRaster> text_;
    bool glReady_ = false;
    std::string glError_;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    int uTarget_ = -1, uTex_ = -1;
    int width_ = 1, height_ = 1;
    std::optional<CameraView> camera_;
    std::vector<Vertex> batch_;
    unsigned batchTexture_ = 0;
    TextureAtlas atlas_;
    std::uint64_t frame_ = 0;
    int drawCalls_ = 0;
    const art::SpriteBook* book_ = nullptr;  ///< also tells which pressed and disabled looks exist
    SpritePictureSource sprites_;
};

}  // namespace engine
