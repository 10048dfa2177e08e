// Checks every authored file under a content folder without running the game: each file against
// its schema, and the whole against the rules the code relies on (unit table order, thirty levels,
// stage hands, boss order, generator line-ups, sound recipes, framework settings). The game refuses
// to start on a folder with problems; `hexhorde validate-content` prints them.
#pragma once

#include <string>
#include <vector>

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

/// Validates the content folder `root`. The object templates, scene names and clip names the
/// code expects come from a scratch world with the game registered in it, so nothing here
/// touches a device or the player's store.
ContentReport ValidateContent(const std::string& root);

/// The content folder the game reads when none is given on the command line.
std::string DefaultContentDir();
