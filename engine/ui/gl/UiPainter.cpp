/*
 * Turns the world's canvases into batches of textured triangles. draw() sets the GL state and
 * walks the root canvases; drawObject() recurses through each tree, appending quads to batch_, and
 * flush() issues a draw call when the texture changes. Sprite and text pictures are rasterised on
 * demand and kept in atlas_ under string keys, so a key has to name whatever changes the pixels.
 * Positions are target pixels with y upwards, while picture rows run downwards, hence the flipped
 * v coordinates.
 */
#include "engine/ui/gl/UiPainter.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "engine/render/gl/GlUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WorldSystems.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/art/SpriteBook.h"

namespace engine {

namespace {

const char* kVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uTarget;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPos / uTarget * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Multiplying lets one program serve both cases: a white texel leaves the plain vertex colour, and
// a white vertex colour leaves the picture as it is.
const char* kFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTex;
out vec4 fragColour;
void main() { fragColour = texture(uTex, vUv) * vColour; }
)";

// Channels are cut to whole steps, so 0.5 gives 127 and nearly equal colours share a key. Alpha is
// not part of it; texts get theirs from the vertex colour when drawn.
std::string colourKey(const Color& c) {
    return std::to_string(static_cast<int>(c.r * 255)) + "," + std::to_string(static_cast<int>(c.g * 255)) + "," +
           std::to_string(static_cast<int>(c.b * 255));
}

// Disabled buttons: most of the colour drained towards its own grey, a little darker.
Color greyOut(const Color& c, bool on) {
    if (!on) return c;
    // The weights add up to 1, so a grey keeps its brightness here. Pure red has l = 0.3, is
    // pulled to about (0.44, 0.24, 0.24) and ends near (0.37, 0.20, 0.20).
    const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    const Color g = Color::lerp(c, Color(l, l, l, c.a), 0.8f);
    return Color(g.r * 0.85f, g.g * 0.85f, g.b * 0.85f, c.a);
}

// Point on the unit square's border hit by a ray from `centre` at `degrees` (0 = +x, 90 = +y).
Vector2 borderPoint(const Vector2& centre, float degrees) {
    const float a = glm::radians(degrees);
    const Vector2 d(std::cos(a), std::sin(a));
    // Takes the nearest wall in the ray's direction; the 1e-6 tests skip walls the ray runs
    // parallel to, which would divide by almost zero. From (0.5, 0.5) at 0 degrees t is 0.5 and
    // the point is (1, 0.5). The final clamp trims rounding.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1.0f - centre.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -centre.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.0f - centre.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -centre.y / d.y);
    return glm::clamp(centre + d * t, Vector2(0.0f), Vector2(1.0f));
}

}  // namespace

UiPainter::UiPainter(const art::SpriteBook* sprites, std::unique_ptr<TextRaster> text)
    : text_(std::move(text)), book_(sprites) {
    // An unknown name draws as the image's plain colour.
    if (book_)
        sprites_ = [book = book_](const std::string& name, int w, int h,
                                  std::optional<Color> variant) -> std::optional<Bitmap> {
            art::Image picture = book->render(name, w, h, variant);
            if (!picture.ok() || picture.width <= 0 || picture.height <= 0) return std::nullopt;
            Bitmap b;
            b.width = picture.width;
            b.height = picture.height;
            b.rgba = std::move(picture.rgba);
            return b;
        };
    program_ = gl::linkProgram(kVs, kFs, glError_);
    glReady_ = program_ != 0;
    // A failed program leaves the GL names at 0 and glReady_ false, which makes draw() return
    // early.
    if (!glReady_) return;
    uTarget_ = glGetUniformLocation(program_, "uTarget");
    uTex_ = glGetUniformLocation(program_, "uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The sizes and their order must match both Vertex and the shader's attribute locations 0, 1
    // and 2.
    gl::floatAttributes(sizeof(Vertex), {2, 2, 4});  // position, uv, colour
    glBindVertexArray(0);
    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    // Backs plain colour whenever the atlas has no page to offer.
    white_ = gl::uploadTexture(1, 1, whitePixel, false);
}

// Needs the GL context current. Names still at 0 after a failed set-up are ignored by the delete
// calls.
UiPainter::~UiPainter() {
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

Bitmap UiPainter::rasterText(const std::string& text, int pixelSize, bool bold, const Color& colour,
                             std::optional<Color> outline, int outlinePixels, int wrapWidth) {
    if (!text_) return {};
    return text_->rasterText(text, pixelSize, bold, colour, outline, outlinePixels, wrapWidth);
}

// Screen-space corners already are target pixels. World-space ones go through the camera given to
// draw(), or are taken as they are when there is none.
std::array<Vector2, 4> UiPainter::toPixels(const Canvas& canvas, const std::array<Vector3, 4>& corners) const {
    std::array<Vector2, 4> out{};
    for (int i = 0; i < 4; ++i) {
        if (canvas.renderMode() == CanvasRenderMode::ScreenSpace || !camera_) {
            out[i] = Vector2(corners[i]);
        } else {
            // A corner that has no projection is put far off the target.
            out[i] = projectToPixels(*camera_, corners[i]).value_or(Vector2(-1e6f));
        }
    }
    return out;
}

// `texture` is what the next quads need; the waiting ones are drawn with batchTexture_, the
// texture they were built for. An unchanged texture lets the batch grow, and an empty batch only
// switches. Relies on draw() having bound the program, the vertex array and the buffer.
void UiPainter::flush(unsigned texture) {
    if (batch_.empty()) {
        batchTexture_ = texture;
        return;
    }
    if (texture == batchTexture_) return;
    glBindTexture(GL_TEXTURE_2D, batchTexture_ ? batchTexture_ : white_);
    gl::bufferData(GL_ARRAY_BUFFER, batch_, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    ++drawCalls_;
    batch_.clear();
    batchTexture_ = texture;
}

// Draws an object's own graphics and then its children, so children lie on top. Tint, greying and
// press scale are handed down, which makes a button's label follow its button.
void UiPainter::drawObject(GameObject& object, const Canvas& canvas, const Color& inherited, bool inheritedGrey,
                           float pressScale, Vector2 pressCentre) {
    // Returning here hides the whole subtree as well.
    if (!object.activeSelf()) return;
    Color tone = inherited;
    bool greyed = inheritedGrey;
    RectTransform* rt = object.getComponent<RectTransform>();
    std::string stateSuffix;  // the art draws its own pressed and disabled buttons
    if (const Button* button = object.getComponent<Button>(); button && button->enabled()) {
        if (button->disabled()) {
            greyed = true;
            stateSuffix = "_disabled";
        } else if (button->pressed() && rt) {
            // Pressed: a little smaller and darker, about the button's centre.
            tone = tone * Color(0.85f, 0.85f, 0.85f, 1.0f);
            stateSuffix = "_pressed";
            const auto px = toPixels(canvas, rt->worldCorners());
            // Corners 0 and 2 are diagonal opposites, so their midpoint is the centre.
            pressCentre = (px[0] + px[2]) * 0.5f;
            // Multiplied rather than set, so a pressed button below another pressed one shrinks by
            // both factors, about its own centre.
            pressScale *= 0.94f;
        }
    }
    // At scale 1 this returns the point unchanged, which is why the root call can pass any centre.
    auto place = [&](Vector2 p) { return pressCentre + (p - pressCentre) * pressScale; };
    // A quad of `picture` (uv in the picture, v down its rows), or of plain colour without one.
    auto emit = [&](const std::array<Vector2, 4>& q, const std::array<Vector2, 4>& uv, const Color& c,
                    const AtlasImage* picture) {
        // Plain colour reads the white corner of a shared page (the one being drawn when it is
        // one), so it joins the batch.
        unsigned texture = white_;
        Vector2 white(0.5f);
        if (picture) {
            texture = picture->texture;
        } else if (const auto onBatch = atlas_.whiteOn(batchTexture_)) {
            texture = batchTexture_;
            white = *onBatch;
        } else if (const unsigned page = atlas_.anyPage()) {
            // A shared page beats the single white pixel, because later pictures from that page
            // can then join the same batch.
            texture = page;
            white = atlas_.whiteOn(page).value_or(white);
        }
        // Has to come before the push: the waiting vertices belong to the previous texture.
        flush(texture);
        // Two triangles along the diagonal from corner 0 to corner 2; there is no index buffer, so
        // shared corners are repeated.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i : order) {
            const Vector2 t = picture ? picture->uv(uv[i]) : white;
            batch_.push_back({q[i].x, q[i].y, t.x, t.y, c.r, c.g, c.b, c.a});
        }
    };
    // The one place a widget's colour and alpha are taken.
    auto colourOf = [&](const Graphic& graphic, bool drawnState) {
        // When the art itself shows the state, greying or darkening it again would double the
        // effect, so the plain colour is used.
        Color c = drawnState ? graphic.color() : greyOut(graphic.color(), greyed) * tone;
        c.a = graphic.effectiveAlpha() * inherited.a;
        return c;
    };

    if (rt) {
        const std::array<Vector2, 4> px = toPixels(canvas, rt->worldCorners());
        // Unit square (s right, t up) → the rectangle on the target.
        auto at = [&](float s, float t) { return place(px[0] + (px[3] - px[0]) * s + (px[1] - px[0]) * t); };
        // Target pixels for one canvas unit: a rectangle 50 units high that covers 100 pixels
        // gives 2. A rectangle without height falls back to 1.
        const float pixelScale = rt->rect().height > 0.0f ? glm::length(px[1] - px[0]) / rt->rect().height : 1.0f;
        for (const auto& component : object.components()) {
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (!graphic || !graphic->enabled()) continue;
            Color c = colourOf(*graphic, false);
            // Leaving here also spares rasterising pictures for widgets nobody would see.
            if (c.a <= 0.002f) continue;
            if (auto* image = dynamic_cast<engine::Image*>(graphic)) {
                const AtlasImage* tex = nullptr;
                Sprite sprite = image->sprite();
                // The state's drawing is used only if the book has one; otherwise the normal
                // sprite keeps the greyed or darkened colour. The suffix is local to this call, so
                // child images get the tint and not the suffix.
                if (!stateSuffix.empty() && sprite.valid() && book_ && book_->find(sprite.name + stateSuffix)) {
                    sprite.name += stateSuffix;
                    c = colourOf(*graphic, true);  // the drawing already shows the state
                }
                const float pw = glm::length(px[3] - px[0]), ph = glm::length(px[1] - px[0]);
                if (sprite.valid() && sprites_) {
                    // Measured before the press shrink, so pressing does not ask for another size.
                    // The limits avoid an empty picture and cap the cost of a huge one.
                    const int w = std::clamp(static_cast<int>(std::lround(pw)), 1, 2048);
                    const int h = std::clamp(static_cast<int>(std::lround(ph)), 1, 2048);
                    // Holds name, size and variant, for example "sprite:coin:64x64:255,0,0". The
                    // widget's own colour is missing on purpose: it is applied per vertex, so a
                    // colour change needs no new picture.
                    const std::string key = "sprite:" + sprite.name + ":" + std::to_string(w) + "x" +
                                            std::to_string(h) +
                                            (sprite.variant ? ":" + colourKey(*sprite.variant) : "");
                    tex =
                        atlas_.get(key, [&] { return sprites_(sprite.name, w, h, sprite.variant).value_or(Bitmap{}); });
                }
                float s0 = 0.0f, s1 = 1.0f, t0 = 0.0f, t1 = 1.0f;
                if (image->preserveAspect() && sprite.nativeSize.x > 0.0f && sprite.nativeSize.y > 0.0f && pw > 0 &&
                    ph > 0) {
                    // Shrinks the longer direction around the middle. A 100 by 50 sprite in a 300
                    // by 100 rectangle has want = 2 and have = 3, so k = 2/3 and s runs from 1/6
                    // to 5/6, which is 200 pixels wide.
                    const float want = sprite.nativeSize.x / sprite.nativeSize.y, have = pw / ph;
                    if (have > want) {
                        const float k = want / have;
                        s0 = 0.5f - k * 0.5f;
                        s1 = 0.5f + k * 0.5f;
                    } else {
                        const float k = have / want;
                        // The same for a rectangle too tall: want = 2 in a square gives k = 0.5
                        // and t from 0.25 to 0.75.
                        t0 = 0.5f - k * 0.5f;
                        t1 = 0.5f + k * 0.5f;
                    }
                }
                auto sub = [&](float s, float t) { return at(s0 + (s1 - s0) * s, t0 + (t1 - t0) * t); };
                const float fill = image->type() == ImageType::Filled ? image->fillAmount() : 1.0f;
                if (fill <= 0.0f) continue;
                const FillMethod method = image->fillMethod();
                if (fill >= 1.0f || method == FillMethod::Horizontal || method == FillMethod::Vertical) {
                    // Straight fills crop one side. With fill 0.25, origin 1 moves the low edge to
                    // 0.75 and other origins move the high edge to 0.25.
                    float a0 = 0.0f, a1 = 1.0f, b0 = 0.0f, b1 = 1.0f;
                    if (fill < 1.0f && method == FillMethod::Horizontal) {
                        (image->fillOrigin() == 1 ? a0 : a1) = image->fillOrigin() == 1 ? 1.0f - fill : fill;
                    } else if (fill < 1.0f) {
                        (image->fillOrigin() == 1 ? b0 : b1) = image->fillOrigin() == 1 ? 1.0f - fill : fill;
                    }
                    // The uv is cropped by the same amounts as the quad, so a partial fill reveals
                    // part of the picture instead of squeezing all of it.
                    emit({sub(a0, b0), sub(a0, b1), sub(a1, b1), sub(a1, b0)},
                         {Vector2(a0, 1.0f - b0), Vector2(a0, 1.0f - b1), Vector2(a1, 1.0f - b1),
                          Vector2(a1, 1.0f - b0)},
                         c, tex);
                } else {
                    // Radial fills: a fan from the centre (or corner, or edge middle) of the sweep.
                    const int origin = image->fillOrigin();
                    Vector2 centre(0.5f);
                    float start = 0.0f, sweep = 360.0f;
                    if (method == FillMethod::Radial360) {
                        // Masking with 3 keeps the index inside the table for whatever origin is
                        // set. Origin 0 starts at the bottom; a clockwise quarter fill then ends
                        // at -180 degrees, the left side.
                        start = std::array<float, 4>{-90.0f, 0.0f, 90.0f, 180.0f}[origin & 3];
                    } else if (method == FillMethod::Radial180) {
                        const Vector2 centres[4] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
                        centre = centres[origin & 3];
                        start = std::array<float, 4>{180.0f, 90.0f, 0.0f, 270.0f}[origin & 3];
                        sweep = 180.0f;
                    } else {
                        const Vector2 corners[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
                        centre = corners[origin & 3];
                        start = std::array<float, 4>{90.0f, 0.0f, 270.0f, 180.0f}[origin & 3];
                        sweep = 90.0f;
                    }
                    // Angles grow counter-clockwise with y upwards, so clockwise is the negative
                    // direction.
                    const float dir = image->fillClockwise() ? -1.0f : 1.0f;
                    // About 48 slices for a full turn: half of a 360 sweep gives 25 slices of 7.2
                    // degrees. Small slices matter at the square's corners, where the straight
                    // edge between two border points cuts across.
                    const int steps = std::max(2, static_cast<int>(48.0f * fill * sweep / 360.0f) + 1);
                    for (int i = 0; i < steps; ++i) {
                        const Vector2 p =
                            borderPoint(centre, start + dir * sweep * fill * static_cast<float>(i) / steps);
                        const Vector2 q =
                            borderPoint(centre, start + dir * sweep * fill * static_cast<float>(i + 1) / steps);
                        // Each slice is a triangle passed as a quad with its last corner repeated,
                        // so the quad's second triangle has no area.
                        emit({sub(centre.x, centre.y), sub(p.x, p.y), sub(q.x, q.y), sub(q.x, q.y)},
                             {Vector2(centre.x, 1.0f - centre.y), Vector2(p.x, 1.0f - p.y), Vector2(q.x, 1.0f - q.y),
                              Vector2(q.x, 1.0f - q.y)},
                             c, tex);
                    }
                }
            } else if (auto* text = dynamic_cast<Text*>(graphic); text && !text->text().empty()) {
                // The press scale goes into the font size, so a pressed label is rasterised
                // smaller: 20 units at pixel scale 2 and press 0.94 give 38 instead of 40.
                const int size = std::max(4, static_cast<int>(std::lround(text->fontSize() * pixelScale * pressScale)));
                // Zero means no wrapping, so a wrapped text in a very narrow rectangle needs at
                // least 1.
                const int wrapWidth =
                    text->wrap() ? std::max(1, static_cast<int>(rt->rect().width * pixelScale * pressScale)) : 0;
                // One pixel for each 14 of size, rounded down: size 30 gives 2, and sizes below 28
                // get 1.
                const int outlinePx = text->outline() ? std::max(1, size / 14) : 0;
                const Color base = greyOut(graphic->color(), greyed);
                // The fill colour is baked into the picture because the outline has its own; a
                // vertex tint would colour both. The quad is therefore drawn white, carrying alpha
                // alone.
                const Color fillColour(base.r * tone.r, base.g * tone.g, base.b * tone.b);
                // The text stands last, so colons inside it cannot be mistaken for field
                // separators. The shadow needs no field, as it reuses the same picture.
                const std::string key = "text:" + std::to_string(size) + (text->bold() ? "b" : "") + ":" +
                                        std::to_string(wrapWidth) + ":" + colourKey(fillColour) + ":" +
                                        (outlinePx ? colourKey(text->effectColor()) : "") + ":" + text->text();
                const AtlasImage* t = atlas_.get(key, [&] {
                    return rasterText(text->text(), size, text->bold(), fillColour,
                                      outlinePx ? std::optional<Color>(text->effectColor()) : std::nullopt, outlinePx,
                                      wrapWidth);
                });
                if (!t) continue;
                // Aligned inside the rectangle (axis-aligned on screen; world canvases face the camera).
                const Vector2 lo = glm::min(glm::min(place(px[0]), place(px[1])), glm::min(place(px[2]), place(px[3])));
                const Vector2 hi = glm::max(glm::max(place(px[0]), place(px[1])), glm::max(place(px[2]), place(px[3])));
                const int a = static_cast<int>(text->alignment());
                // Alignment counts along rows of three from the top left: 5 is column 2, row 1, so
                // fx = 1 and fy = 0.5, right and middle. Row 0 gives fy = 1, as y points up.
                const float fx = static_cast<float>(a % 3) * 0.5f, fy = 1.0f - static_cast<float>(a / 3) * 0.5f;
                const float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
                // Spreads the spare room by the alignment: an 80 pixel text centred in 200 starts
                // 60 in. A text larger than its rectangle gives a negative offset and overhangs.
                const float x0 = lo.x + (hi.x - lo.x - w) * fx, y0 = lo.y + (hi.y - lo.y - h) * fy;
                const Color tc(1.0f, 1.0f, 1.0f, c.a);
                if (text->shadow()) {
                    // Falls to the lower right, by 2 pixels at size 32 and never less than 1. It
                    // is emitted first so that the text covers it.
                    const float d = std::max(1.0f, static_cast<float>(size) / 16.0f);
                    const Color sc(0.0f, 0.0f, 0.0f, c.a * text->effectColor().a * 0.6f);
                    emit({Vector2(x0 + d, y0 - d), Vector2(x0 + d, y0 + h - d), Vector2(x0 + w + d, y0 + h - d),
                          Vector2(x0 + w + d, y0 - d)},
                         {Vector2(0, 1), Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)}, sc, t);
                }
                emit({Vector2(x0, y0), Vector2(x0, y0 + h), Vector2(x0 + w, y0 + h), Vector2(x0 + w, y0)},
                     {Vector2(0, 1), Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)}, tc, t);
            }
        }
    }
    for (Transform* child : object.transform().children())
        drawObject(child->gameObject(), canvas, tone, greyed, pressScale, pressCentre);
}

void UiPainter::draw(World& world, int width, int height, const std::optional<CameraView>& camera) {
    // Reset before the readiness test, so a painter without a program reports 0 calls.
    drawCalls_ = 0;
    if (!glReady_) return;
    atlas_.nextFrame();
    width_ = width;
    height_ = height;
    camera_ = camera;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target keeps its coverage: half-transparent paint on
    // an opaque pixel gives 0.5 + 0.5 = 1, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(uTarget_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    batch_.clear();
    batchTexture_ = 0;
    for (Canvas* canvas : uiOf(world).canvasesInDrawOrder())
        drawObject(canvas->gameObject(), *canvas, Color::white(), false, 1.0f, Vector2(0.0f));
    // No quad uses this texture name, so flush() sees a change and sends whatever is still
    // waiting.
    flush(~0u);
    batch_.clear();
    glBindVertexArray(0);
    // Puts back a single blend function for colour and alpha. Depth, culling and stencil tests
    // stay disabled after this call.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Pictures not drawn for a few seconds go (changing labels would otherwise pile up).
    if (++frame_ % 240 == 0) atlas_.evict(240);
}

// Both functions capture this painter, so it has to outlive the returned struct.
QuadBitmaps UiPainter::quadBitmaps() {
    QuadBitmaps q;
    q.text = [this](const QuadDraw& d, int pixelHeight) {
        const Color fill(d.colour.r, d.colour.g, d.colour.b);
        const Color outline(d.outlineColour.r, d.outlineColour.g, d.outlineColour.b);
        // An outline colour without alpha means no outline. Otherwise it takes a twelfth of the
        // height, so 24 gives 2 and smaller heights give 1.
        const int outlinePx = d.outlineColour.a > 0.0f ? std::max(1, pixelHeight / 12) : 0;
        return rasterText(d.content, pixelHeight, d.bold, fill,
                          outlinePx ? std::optional<Color>(outline) : std::nullopt, outlinePx);
    };
    // World sprites are rasterised square, as only a height is asked for. A missing picture
    // becomes an empty bitmap.
    q.sprite = [this](const std::string& key, int pixelHeight) {
        if (!sprites_) return Bitmap{};
        return sprites_(key, pixelHeight, pixelHeight, std::nullopt).value_or(Bitmap{});
    };
    return q;
}

}  // namespace engine
