/*
 * Turns a layout file into named widget entries and applies them to a tree of objects.
 * ApplyLayoutFile takes a layout from the world's store or reads one; loadFile and loadJson check
 * each field through ReadEntry and merge what passes into entries_. applyTree then walks the
 * objects, apply sets up each one whose name has an entry, and names left over on either side are
 * logged. entries_ serves lookup by name, while order_ keeps the order of first appearance, which
 * the hash map does not, so reports come out in a steady order.
 */
#include "game/ui/ScreenLayout.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <unordered_set>
#include <utility>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/Game.h"
#include "game/art/sprites/GameSprites.h"

namespace {

using engine::Json;
using engine::Vector2;

// An unset source leaves the target alone, so merging can replace a value but cannot clear one.
template <class T>
void Take(std::optional<T>& into, const std::optional<T>& from) {
    if (from) into = from;
}

// A number a float holds (1e300 into a float is undefined, not infinity).
bool IsFloat(const Json& in) {
    if (!in.is_number()) return false;
    const double v = in.get<double>();
    return v >= -static_cast<double>(std::numeric_limits<float>::max()) &&
           v <= static_cast<double>(std::numeric_limits<float>::max());
}

// On refusal `out` is left untouched; both elements are checked before either is converted.
bool ReadVector2(const Json& in, Vector2& out) {
    if (!in.is_array() || in.size() != 2 || !IsFloat(in[0]) || !IsFloat(in[1])) return false;
    out = Vector2(in[0].get<float>(), in[1].get<float>());
    return true;
}

std::string TypeProblem(const char* expected, const Json& in) {
    return std::string("expected ") + expected + ", found " + in.type_name();
}

// Reads one entry; every refused field is reported and skipped, the rest still count.
bool ReadEntry(const Json& in, const std::string& where, WidgetLayout& out, engine::Log& log) {
    bool ok = true;
    // Logs the fault and marks the entry as faulty without leaving the loop, so one pass can
    // report several bad fields.
    const auto refuse = [&](const std::string& field, const std::string& problem) {
        log.error(where + "." + field + ": " + problem);
        ok = false;
    };
    for (auto it = in.begin(); it != in.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "anchor") {
            if (v.is_string()) {
                if (auto preset = ScreenLayout::anchorPreset(v.get<std::string>())) {
                    out.anchorMin = preset->first;
                    out.anchorMax = preset->second;
                } else {
                    refuse(key, "unknown anchor preset \"" + v.get<std::string>() + "\"");
                }
            } else if (v.is_array() && v.size() == 4 && IsFloat(v[0]) && IsFloat(v[1]) && IsFloat(v[2]) &&
                       IsFloat(v[3])) {
                const Vector2 lo(v[0].get<float>(), v[1].get<float>());
                const Vector2 hi(v[2].get<float>(), v[3].get<float>());
                // Checking lo against 0, hi against 1 and lo against hi bounds all four numbers.
                // For example [0.2, 0, 0.8, 1] passes, while [0.8, 0, 0.2, 1] is refused because
                // 0.8 > 0.2.
                if (lo.x < 0.0f || lo.y < 0.0f || hi.x > 1.0f || hi.y > 1.0f || lo.x > hi.x || lo.y > hi.y)
                    refuse(key, "anchors must satisfy 0 <= min <= max <= 1");
                else {
                    out.anchorMin = lo;
                    out.anchorMax = hi;
                }
            } else {
                refuse(key, "expected a preset name or [minX, minY, maxX, maxY]");
            }
        } else if (key == "pivot" || key == "position" || key == "size") {
            Vector2 value;
            if (!ReadVector2(v, value)) {
                refuse(key, "expected [x, y] numbers");
                continue;
            }
            if (key == "pivot")
                out.pivot = value;
            else if (key == "position")
                out.position = value;
            else if (value.x < 0.0f || value.y < 0.0f)
                refuse(key, "a size cannot be negative");
            else
                out.size = value;
        } else if (key == "sprite") {
            if (!v.is_string()) {
                refuse(key, TypeProblem("a sprite name", v));
                continue;
            }
            const std::string name = v.get<std::string>();
            // An empty name skips the lookup and is stored as a set field, which differs from
            // leaving the sprite out: apply acts on the first and ignores the second.
            if (!name.empty() && !gameSprites().find(name))
                refuse(key, "unknown sprite \"" + name + "\"");
            else
                out.sprite = name;
        } else if (key == "colour") {
            // Stays unset for a value that is not a string as well as for a malformed one, so both
            // get the same message.
            std::optional<engine::Color> c;
            if (v.is_string()) c = ScreenLayout::parseColour(v.get<std::string>());
            if (!c)
                refuse(key, "expected \"#RRGGBB\" or \"#RRGGBBAA\"");
            else
                out.colour = c;
        } else if (key == "text") {
            if (!v.is_string())
                refuse(key, TypeProblem("a string", v));
            else
                out.text = v.get<std::string>();
        } else if (key == "fontSize") {
            // The type check runs first, so get<float> sees only numbers in range. The comparison
            // is made after conversion, so a positive number too small for a float becomes 0 and
            // is refused.
            if (!IsFloat(v) || v.get<float>() <= 0.0f)
                refuse(key, "expected a number above 0");
            else
                out.fontSize = v.get<float>();
        } else if (key == "bold") {
            if (!v.is_boolean())
                refuse(key, TypeProblem("true or false", v));
            else
                out.bold = v.get<bool>();
        } else {
            // Unknown keys count as faults, so a misspelt field name is reported instead of being
            // silently ignored.
            refuse(key, "unknown field");
        }
    }
    return ok;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Each field needs its line here. loadJson merges even a first entry into an empty one, so a field
// left out would never reach entries_.
void WidgetLayout::merge(const WidgetLayout& over) {
    Take(anchorMin, over.anchorMin);
    Take(anchorMax, over.anchorMax);
    Take(pivot, over.pivot);
    Take(position, over.position);
    Take(size, over.size);
    Take(sprite, over.sprite);
    Take(colour, over.colour);
    Take(text, over.text);
    Take(fontSize, over.fontSize);
    Take(bold, over.bold);
}

// By value: callers hand their table over and its entries move in (tidy misses moves in a range-for).
// NOLINTNEXTLINE(performance-unnecessary-value-param)
ScreenLayout::ScreenLayout(std::vector<std::pair<std::string, WidgetLayout>> entries) {
    for (auto& [name, entry] : entries) {
        // try_emplace leaves `entry` whole when the name is taken, for the merge below.
        auto [it, added] = entries_.try_emplace(name, std::move(entry));
        // The map has copied the name as its key, so the original can move into order_. A repeated
        // name keeps its first position and only merges its fields.
        if (added)
            order_.push_back(std::move(name));
        else
            it->second.merge(entry);
    }
}

bool ScreenLayout::loadFile(const std::string& file, engine::Log& log) {
    std::string error;
    // The returned pointer may refer to this value, so it has to live until loadJson is done.
    std::optional<Json> own;
    const Json* root = engine::parsedJsonFile(file, own, error);  // no copy of a value the memo keeps
    if (!root) {
        source_ = file;
        loaded_ = false;
        log.error(error + "; the screen's widgets stay unplaced");
        return false;
    }
    return loadJson(*root, file, log);
}

bool ScreenLayout::loadJson(const Json& root, const std::string& file, engine::Log& log) {
    source_ = file;
    if (!root.is_object() || !root.contains("widgets") || !root["widgets"].is_object()) {
        loaded_ = false;
        log.error(file + ": widgets: expected an object of named entries; the screen's widgets stay unplaced");
        return false;
    }
    bool ok = true;
    const Json& widgets = root["widgets"];
    for (auto it = widgets.begin(); it != widgets.end(); ++it) {
        const std::string where = file + ": widgets." + it.key();
        if (!it.value().is_object()) {
            log.error(where + ": " + TypeProblem("an object", it.value()));
            ok = false;
            continue;
        }
        WidgetLayout entry;
        // ReadEntry stands left of && so that it still runs after an earlier fault; the other way
        // round, the first bad entry would keep later ones from being read.
        ok = ReadEntry(it.value(), where, entry, log) && ok;
        auto [slot, added] = entries_.emplace(it.key(), WidgetLayout{});
        if (added) order_.push_back(it.key());
        // A partly refused entry is merged too, with the fields that passed.
        slot->second.merge(entry);
    }
    // False here means that something was refused, not that the layout is unusable: loaded_ is not
    // cleared, so applyTree still reports unmatched names.
    return ok;
}

// Returns null for an unknown name. The pointer survives later insertions, since unordered_map
// does not move its elements, but not the layout itself.
const WidgetLayout* ScreenLayout::find(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

bool ScreenLayout::apply(engine::GameObject& object) const {
    const WidgetLayout* e = find(object.name());
    if (!e) return false;
    engine::RectTransform& rect = engine::requireRectTransform(object);
    // Both anchors are set in one call; when only one is given, the other keeps the value the rect
    // already has.
    if (e->anchorMin || e->anchorMax)
        rect.setAnchors(e->anchorMin.value_or(rect.anchorMin()), e->anchorMax.value_or(rect.anchorMax()));
    if (e->pivot) rect.setPivot(*e->pivot);
    if (e->size) rect.setSizeDelta(*e->size);
    if (e->position) rect.setAnchoredPosition(*e->position);
    engine::Image* image = object.getComponent<engine::Image>();
    if (e->sprite) {
        // Storing the new Image in `image` matters below: it decides whether a Text may be added
        // and which component takes the colour.
        if (!image) image = &object.addComponent<engine::Image>();
        const auto info = gameSprites().find(*e->sprite);
        image->setSprite(info ? engine::Sprite(*e->sprite, info->nativeSize) : engine::Sprite());
        // Panels and buttons lay themselves out in any rectangle; icons and portraits keep their shape.
        if (info) image->setPreserveAspect(!info->stretches);
    }
    engine::Text* text = object.getComponent<engine::Text>();
    // A Text is added only to an object with no Image, counting one just added for the sprite. An
    // existing Text is updated either way.
    if (e->text && !text && !image) text = &object.addComponent<engine::Text>();
    if (text) {
        if (e->text) text->setText(*e->text);
        if (e->fontSize) text->setFontSize(*e->fontSize);
        if (e->bold) text->setBold(*e->bold);
    }
    // The Image takes the colour when there is one; a Text on the same object then keeps its own.
    if (e->colour) {
        if (image)
            image->setColor(*e->colour);
        else if (text)
            text->setColor(*e->colour);
    }
    // An entry with no fields set also returns true, so it is enough to keep applyTree from
    // reporting the object as missing.
    return true;
}

void ScreenLayout::applyTree(engine::GameObject& root, engine::Log& log,
                             const std::vector<std::string>& codePlaced) const {
    std::unordered_set<std::string> used;
    std::vector<std::string> unplaced;
    // Depth first in child order, so missing entries are named in the order the screen builds them.
    std::vector<std::pair<engine::Transform*, bool>> stack{{&root.transform(), false}};
    while (!stack.empty()) {
        auto [t, placedByCode] = stack.back();
        stack.pop_back();
        engine::GameObject& object = t->gameObject();
        placedByCode =
            placedByCode || std::find(codePlaced.begin(), codePlaced.end(), object.name()) != codePlaced.end();
        // An entry is applied even to an object placed by code; the flag only silences the report
        // of a missing one. The root is not reported either.
        if (apply(object))
            used.insert(object.name());
        else if (t != &root.transform() && !placedByCode)
            unplaced.push_back(object.name());
        const auto& children = t->children();
        // Pushed in reverse because the stack pops the last one first: children A, B go on as B,
        // A, so A and everything below it are visited before B.
        for (auto c = children.rbegin(); c != children.rend(); ++c) stack.emplace_back(*c, placedByCode);
    }
    if (!loaded_) return;  // the file's own error line says it all
    for (const std::string& name : order_)
        if (!used.count(name)) log.error(source_ + ": widgets." + name + ": no object of that name on this screen");
    for (const std::string& name : unplaced)
        log.error(source_ + ": widgets." + name + ": missing: this screen's object has no place without an entry");
}

std::optional<std::pair<Vector2, Vector2>> ScreenLayout::anchorPreset(const std::string& name) {
    // Each value is a min and max pair. Equal corners pin to a point, as "top" does at (0.5, 1);
    // "top-stretch" spans x from 0 to 1 at y = 1.
    static const std::pair<const char*, std::pair<Vector2, Vector2>> kPresets[] = {
        {"center", {{0.5f, 0.5f}, {0.5f, 0.5f}}},       {"top", {{0.5f, 1.0f}, {0.5f, 1.0f}}},
        {"bottom", {{0.5f, 0.0f}, {0.5f, 0.0f}}},       {"left", {{0.0f, 0.5f}, {0.0f, 0.5f}}},
        {"right", {{1.0f, 0.5f}, {1.0f, 0.5f}}},        {"top-left", {{0.0f, 1.0f}, {0.0f, 1.0f}}},
        {"top-right", {{1.0f, 1.0f}, {1.0f, 1.0f}}},    {"bottom-left", {{0.0f, 0.0f}, {0.0f, 0.0f}}},
        {"bottom-right", {{1.0f, 0.0f}, {1.0f, 0.0f}}}, {"stretch", {{0.0f, 0.0f}, {1.0f, 1.0f}}},
        {"top-stretch", {{0.0f, 1.0f}, {1.0f, 1.0f}}},  {"bottom-stretch", {{0.0f, 0.0f}, {1.0f, 0.0f}}},
    };
    for (const auto& [key, value] : kPresets)
        if (name == key) return value;
    return std::nullopt;
}

std::optional<engine::Color> ScreenLayout::parseColour(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha starts at 255, so the six-digit form is opaque.
    int bytes[4] = {0, 0, 0, 255};
    // Each step reads the two digits after position i. "#FF8000" has 7 characters, so i is 0, 2
    // and 4, giving 255, 128 and 0; nine characters add i = 6, which overwrites alpha.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigit(text[i + 1]);
        const int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = hi * 16 + lo;
    }
    return engine::Color::fromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

namespace {

/// Layout files read without a fault, by path.
struct ReadLayouts {
    // Held in the world's state and keyed by the full path, content folder included.
    std::unordered_map<std::string, ScreenLayout> byFile;
};

}  // namespace

void ApplyLayoutFile(engine::World& world, engine::GameObject& root, const std::string& file,
                     const std::vector<std::string>& codePlaced) {
    const std::string path = ContentDir(world) + "/" + file;
    auto& read = world.state<ReadLayouts>().byFile;
    auto it = read.find(path);
    if (it == read.end()) {
        ScreenLayout layout;
        if (!layout.loadFile(path, world.log())) {
            // The fields that did read are still applied, then this local layout is dropped
            // without being stored.
            layout.applyTree(root, world.log(), codePlaced);
            return;
        }
        it = read.emplace(path, std::move(layout)).first;
    }
    // applyTree is const, so building a screen leaves the stored layout unchanged for the next
    // build.
    it->second.applyTree(root, world.log(), codePlaced);
}
