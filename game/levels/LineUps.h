// The generator's authored content, content/levels/lineups.json: candidate player and enemy
// line-ups and the boss table. Read once per world and kept in its state; the JSON binding is in
// LineUpsJson.h.
#pragma once

#include <string>
#include <vector>

#include "game/levels/EnemyLineup.h"
#include "game/levels/PlayerLineUp.h"

namespace engine {
class World;
}

struct LineUps {
    std::vector<PlayerLineUp> player_LineUp;
    std::vector<EnemyLineup> lineUp_s1;  ///< stage 0 candidates
    std::vector<EnemyLineup> lineUp_s2;  ///< stage 1 candidates
    ActorTypeData boss;                  ///< Brontle, Vesk, Pellow

    /// Problems against the rules the generator relies on, one "field: problem" text each.
    std::vector<std::string> Validate() const;
};

/// Reads `file`; a missing or malformed file or a broken rule is one error line each and
/// leaves the content empty (the generator then builds nothing it cannot).
LineUps LoadLineUps(engine::World& world, const std::string& file);
/// The content of the game's lineups.json, read on first use in this world.
const LineUps& GameLineUps(engine::World& world);
