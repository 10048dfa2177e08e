// Screen layouts as content: for each named object of a screen, its anchors, pivot, anchored
// position, size, sprite, colour, text and font size. A screen's builder gives a built-in default
// for every object; a layout file overrides it field by field. A bad file or a bad field costs one
// error line (file, field, problem) and keeps the default, so a typo never breaks a screen.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/json/Json.h"

namespace engine {
class GameObject;
class Log;
}  // namespace engine

/// One object's placement and look; unset fields leave the object as it is.
struct WidgetLayout {
    std::optional<engine::Vector2> anchorMin;  ///< fractions of the parent, 0..1
    std::optional<engine::Vector2> anchorMax;  ///< fractions of the parent, 0..1
    std::optional<engine::Vector2> pivot;      ///< fractions of the object, 0..1
    std::optional<engine::Vector2> position;   ///< anchored position, canvas units, y up
    std::optional<engine::Vector2> size;       ///< size delta, canvas units
    std::optional<std::string> sprite;         ///< a sprite name of engine/ui/art; "" = no picture
    std::optional<engine::Color> colour;       ///< image or text colour
    std::optional<std::string> text;           ///< UTF-8
    std::optional<float> fontSize;             ///< canvas units, > 0
    std::optional<bool> bold;

    /// Fields set in `over` replace these.
    void merge(const WidgetLayout& over);
};

class ScreenLayout {
  public:
    ScreenLayout() = default;
    /// The built-in layout, in the order given (objects are laid out in that order).
    explicit ScreenLayout(std::vector<std::pair<std::string, WidgetLayout>> defaults);

    /// Overrides entries from a layout file ({"widgets": {"Name": {...}}}). A missing or unreadable
    /// file, a wrong field or an unknown sprite writes one error line naming `file` and the field
    /// and keeps the default for it. Returns false when anything was refused.
    bool loadFile(const std::string& file, engine::Log& log);
    /// The same from JSON already read; `file` only names the source in error lines.
    bool loadJson(const engine::Json& root, const std::string& file, engine::Log& log);

    /// The whole layout in the file's form (anchors by preset name where one fits), so a
    /// built-in layout can be written out as the starting point of its content file.
    engine::Json toJson() const;

    const WidgetLayout* find(const std::string& name) const;
    /// Names in layout order (defaults first, then names only the file knows).
    const std::vector<std::string>& names() const { return order_; }

    /// Applies the entry named after `object` (when there is one): the RectTransform (added if
    /// missing), the Image's sprite and colour, the Text's text, size, boldness and colour. An
    /// Image or Text is added when the entry asks for a sprite or a text the object lacks.
    bool apply(engine::GameObject& object) const;
    /// Applies entries to `root` and every object below it. Each entry whose name matches no
    /// object writes an error line (a renamed object would otherwise keep a silent default).
    void applyTree(engine::GameObject& root, engine::Log& log) const;

    /// Anchor presets by name: "center", "top", "bottom", "left", "right", "top-left", "top-right",
    /// "bottom-left", "bottom-right", "stretch", "top-stretch", "bottom-stretch".
    static std::optional<std::pair<engine::Vector2, engine::Vector2>> anchorPreset(const std::string& name);
    /// "#RRGGBB" or "#RRGGBBAA".
    static std::optional<engine::Color> parseColour(const std::string& text);

  private:
    std::unordered_map<std::string, WidgetLayout> entries_;
    std::vector<std::string> order_;
    std::string source_ = "built-in layout";
};
