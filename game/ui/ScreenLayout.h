// Screen layouts as content: for each named object of a screen, its anchors, pivot, anchored
// position, size, sprite, colour, text and font size. A screen's builder makes the objects and
// their behaviour; where they sit and what they show comes from the screen's layout file only,
// so the file and the code cannot drift apart. A bad field costs one error line (file, field,
// problem) and leaves that field as the builder made it; the start-up content check refuses to
// run with any such line, so a player never sees an unplaced widget.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/json/JsonFwd.h"

namespace engine {
class GameObject;
class Log;
class World;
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

/// The screens' layout files, relative to the content folder.
inline constexpr const char* kHudLayoutFile = "ui/hud.json";
inline constexpr const char* kWinLayoutFile = "ui/win.json";
inline constexpr const char* kFailLayoutFile = "ui/fail.json";
inline constexpr const char* kLoadingLayoutFile = "ui/loading.json";
inline constexpr const char* kScreenLayoutFiles[] = {kHudLayoutFile, kWinLayoutFile, kFailLayoutFile,
                                                     kLoadingLayoutFile};

class ScreenLayout {
  public:
    ScreenLayout() = default;
    /// A layout made in code, in the order given (objects are laid out in that order).
    explicit ScreenLayout(std::vector<std::pair<std::string, WidgetLayout>> entries);

    /// Adds entries from a layout file ({"widgets": {"Name": {...}}}), field by field over any
    /// already there. A missing or unreadable file, a wrong field or an unknown sprite writes one
    /// error line naming `file` and the field and leaves that field unset. Returns false when
    /// anything was refused.
    bool loadFile(const std::string& file, engine::Log& log);
    /// The same from JSON already read; `file` only names the source in error lines.
    bool loadJson(const engine::Json& root, const std::string& file, engine::Log& log);

    const WidgetLayout* find(const std::string& name) const;
    /// Names in layout order (defaults first, then names only the file knows).
    const std::vector<std::string>& names() const { return order_; }

    /// Applies the entry named after `object` (when there is one): the RectTransform (added if
    /// missing), the Image's sprite and colour, the Text's text, size, boldness and colour. An
    /// Image or Text is added when the entry asks for a sprite or a text the object lacks.
    bool apply(engine::GameObject& object) const;
    /// Applies entries to `root` and every object below it. Each entry whose name matches no
    /// object writes an error line, and so does each object below `root` without an entry (it
    /// would sit unplaced), except those named in `codePlaced`, which the builder places itself
    /// together with everything below them. A layout whose file did not load writes no more lines.
    void applyTree(engine::GameObject& root, engine::Log& log, const std::vector<std::string>& codePlaced = {}) const;

    /// Anchor presets by name: "center", "top", "bottom", "left", "right", "top-left", "top-right",
    /// "bottom-left", "bottom-right", "stretch", "top-stretch", "bottom-stretch".
    static std::optional<std::pair<engine::Vector2, engine::Vector2>> anchorPreset(const std::string& name);
    /// "#RRGGBB" or "#RRGGBBAA".
    static std::optional<engine::Color> parseColour(const std::string& text);

  private:
    std::unordered_map<std::string, WidgetLayout> entries_;
    std::vector<std::string> order_;
    std::string source_ = "layout made in code";
    bool loaded_ = true;  ///< false once a file could not be read as a layout at all
};

/// Lays out `root` and everything below it from the content's layout `file` (relative to the
/// content folder), as ScreenLayout::applyTree does. Screens are built again for every level from
/// the same files, so a file that reads without a fault is kept in the world and read once; a
/// faulty one is read again at each build, which then names its faults again.
void ApplyLayoutFile(engine::World& world, engine::GameObject& root, const std::string& file,
                     const std::vector<std::string>& codePlaced = {});
