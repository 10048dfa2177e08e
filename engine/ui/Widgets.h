// The drawable widgets: sprite handles, the Graphic base (colour, raycast target), images with
// fill, and texts. The model is headless: the window backend draws what these hold, mapping
// sprite names to vector drawings and texts to the UI font.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;
class RectTransform;

/// A picture by name ("card_multiply", "icon_coin"); the on-screen helper draws it.
struct Sprite {
    std::string name;              ///< empty = no picture
    Vector2 nativeSize{0.0f};      ///< canvas units
    std::optional<Color> variant;  ///< main colour of the drawing; none = its own colours

    Sprite() = default;
    Sprite(std::string spriteName, Vector2 size, std::optional<Color> colour = std::nullopt)
        : name(std::move(spriteName)), nativeSize(size), variant(colour) {}
    bool valid() const { return !name.empty(); }
    explicit operator bool() const { return valid(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

/// Base of everything drawn on a canvas; the pointer hits graphics only.
class Graphic : public Component {
  public:
    explicit Graphic(GameObject& owner);

    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    /// Alpha of the colour times the canvas groups above: what the renderer draws with.
    float effectiveAlpha() const;
    /// Whether the pointer can hit this graphic.
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    RectTransform& rectTransform() const { return *rect_; }
    /// The root canvas this graphic is drawn on; null outside any canvas.
    Canvas* canvas() const;

    /// The hit test's matrix: from world space, through `toCanvas`, into this rectangle's space.
    const Matrix4& hitToLocal(const Matrix4& toCanvas) const;

    /// The UI lists the graphics that are active and enabled; a subclass that overrides these
    /// must call them.
    void onEnable() override;
    void onDisable() override;

  private:
    friend class Ui;
    /// The hit test's world-to-local matrix for the canvas and world matrices it was worked out
    /// from: the inverse depends on nothing else, so the same bits give the same answer.
    struct HitMemo {
        bool valid = false;
        Matrix4 toCanvas{1.0f};
        Matrix4 localToWorld{1.0f};
        Matrix4 toLocal{1.0f};
    };

    RectTransform* rect_;
    std::size_t uiSlot_ = 0;  ///< index in the UI's list of enabled graphics
    mutable HitMemo hitMemo_;
    Color color_ = Color::white();
    bool raycastTarget_ = true;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
/// Where filling starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
/// Radial: 0 bottom, 1 right, 2 top, 3 left (Radial90: the corner 0 bottom-left … 3 bottom-right).
using FillOrigin = int;

class Image : public Graphic {
  public:
    explicit Image(GameObject& owner, Sprite sprite = {});

    const Sprite& sprite() const { return sprite_; }
    void setSprite(Sprite sprite) { sprite_ = std::move(sprite); }
    ImageType type() const { return type_; }
    void setType(ImageType type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod method) { fillMethod_ = method; }
    FillOrigin fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(FillOrigin origin) { fillOrigin_ = origin; }
    /// Drawn share of a filled image, 0..1 (clamped).
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; }
    /// Sizes the rectangle to the sprite's native size (nothing without a sprite).
    void setNativeSize();

  private:
    Sprite sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    FillOrigin fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
};

class Text : public Graphic {
  public:
    explicit Text(GameObject& owner, std::string text = {});

    const std::string& text() const { return text_; }  ///< UTF-8
    void setText(std::string text) { text_ = std::move(text); }
    float fontSize() const { return fontSize_; }  ///< canvas units, > 0
    void setFontSize(float size);
    bool bold() const { return bold_; }
    void setBold(bool on) { bold_ = on; }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a) { alignment_ = a; }
    /// Wraps at the rectangle's width; off = one line per authored line.
    bool wrap() const { return wrap_; }
    void setWrap(bool on) { wrap_ = on; }
    bool outline() const { return outline_; }
    void setOutline(bool on) { outline_ = on; }
    bool shadow() const { return shadow_; }
    void setShadow(bool on) { shadow_ = on; }
    /// Colour of the outline and of the shadow.
    Color effectColor() const { return effectColor_; }
    void setEffectColor(const Color& c) { effectColor_ = c; }

  private:
    std::string text_;
    float fontSize_ = 40.0f;
    bool bold_ = false;
    TextAlignment alignment_ = TextAlignment::Center;
    bool wrap_ = true;
    bool outline_ = false;
    bool shadow_ = false;
    Color effectColor_ = Color::black();
};

}  // namespace engine
