// Checks every authored file under a content folder without running the game: each file against
// its schema, and the whole against the rules the code relies on (unit table order, thirty levels,
// stage hands, boss order, generator line-ups, sound recipes, framework settings). The game refuses
// to start on a folder with problems; `hexhorde validate-content` prints them.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/json/JsonFwd.h"

struct ContentProblem {
    std::string file;     ///< relative to the content folder, e.g. "levels/level_03.json"
    std::string field;    ///< e.g. "stages[1].cards[0].enumPrefab"; "(file)" when unreadable, "(root)" for syntax
    std::string message;  ///< what is wrong

    /// "file: field: message", the form every tool and the game print.
    std::string line() const;
};

struct ContentReport {
    std::vector<ContentProblem> problems;  ///< in file order, then field order within a file
    int filesChecked = 0;                  ///< JSON files read (other files, such as READMEs, are skipped)

    bool ok() const { return problems.empty(); }
};

/// What the running game registers and builds, which the files must agree with. The game fills it
/// from a scratch world (GameContentSurface); the content rules themselves need no world, so the
/// content library and its fuzz targets link without the game.
struct GameSurface {
    std::set<std::string> templates;  ///< object template names the game registers
    std::set<std::string> scenes;     ///< scene names
    std::vector<std::string> clips;   ///< sound clips the game plays; each needs a recipe
    /// Whether a sprite name is one of the game's pictures (for cardToUnlock); null accepts any.
    std::function<bool(const std::string&)> isPicture;
    /// The screens built from `root` as the game builds them: their problems, for the layout files
    /// in `readable` only (the others are reported already). Null checks nothing.
    std::function<std::vector<ContentProblem>(const std::string& root, const std::set<std::string>& readable)>
        buildScreens;
    /// A screen layout's own field checks, "field: problem" each. Null checks nothing.
    std::function<std::vector<std::string>(const engine::Json& layout, const std::string& rel)> checkLayout;
};

/// Validates the content folder `root` against `game`. Never throws: every unreadable, malformed
/// or out-of-bounds file is a problem line.
ContentReport ValidateContent(const std::string& root, const GameSurface& game);

/// The surface of the game as registered in a scratch world, so nothing touches a device or the
/// player's store. In the game library.
GameSurface GameContentSurface(const std::string& root);

/// Validates `root` against the game itself (ValidateContent(root, GameContentSurface(root))).
ContentReport ValidateContent(const std::string& root);

/// The content folder the game reads when none is given on the command line.
std::string DefaultContentDir();
