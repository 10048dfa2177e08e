// Checks every authored file under a content folder without running the game: each file against
// its schema, and the whole against the rules the code relies on (unit table order, thirty levels,
// stage hands, boss order, generator line-ups, sound recipes, framework settings). The game refuses
// to start on a folder with problems; `hexhorde validate-content` prints them.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/json/JsonFwd.h"

/// What the game can run: beyond these a level plays for minutes a frame or never ends. The shipped
/// content stays well inside them (content/levels/README.md names them for designers).
namespace content_limits {
inline constexpr std::size_t kStagesPerLevel = 3;       ///< the battlefield and camera views hold three
inline constexpr std::size_t kCardsPerHand = 7;         ///< six on a level that offers a card
inline constexpr std::size_t kEnemiesPerStage = 60;     ///< enemySides + boss; also markers per line-up
inline constexpr std::size_t kPlayerUnits = 61;         ///< the largest army: one per formation place
inline constexpr std::size_t kDecorationsPerStage = 8;  ///< decoratedObj
inline constexpr std::size_t kFormationPlaces = 200;    ///< units/formation.json
inline constexpr std::size_t kLineUpsPerList = 16;      ///< candidates in each list of lineups.json
inline constexpr std::size_t kTeamsPerLineUp = 8;       ///< teams of one candidate
inline constexpr int kMultiplyFactor = 10;              ///< a multiply card's (and the bonus card's) factor
inline constexpr int kUnitsPerCard = 60;                ///< copies an add card makes, units a transform card takes
inline constexpr int kCardAmount = 100000;              ///< health of an upgrade card, damage of an action card
}  // namespace content_limits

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
