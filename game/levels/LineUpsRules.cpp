// The rules the generator relies on in lineups.json; world-free, so the content tools and the
// fuzz targets link it without the game.
#include <string>

#include "game/levels/LineUps.h"

// Gathers the problems instead of stopping at the first, so an author sees them together; an empty
// result means the content is accepted.
std::vector<std::string> LineUps::Validate() const {
    std::vector<std::string> out;
    if (player_LineUp.empty()) out.push_back("player_LineUp: empty");
    for (std::size_t i = 0; i < player_LineUp.size(); ++i) {
        const PlayerLineUp& l = player_LineUp[i];
        // PlayerLineUp::SpawnLineUp indexes teams 0 to 2 directly.
        if (l.teams.size() < 3) out.push_back("player_LineUp[" + std::to_string(i) + "].teams: fewer than 3");
        // Five entries make both draws of PlayerTeam work: melee takes indices 0 to 2 (below 5 -
        // 2) and ranged takes 3 and 4.
        for (std::size_t t = 0; t < l.teams.size(); ++t)
            if (l.teams[t].availableClass.size() != 5)
                out.push_back("player_LineUp[" + std::to_string(i) + "].teams[" + std::to_string(t) +
                              "].availableClass: needs the 5 tier-1 models");
    }
    // Both stages obey the same rules, so one loop checks them and the name only labels the
    // messages.
    const std::pair<const char*, const std::vector<EnemyLineup>*> stages[] = {{"lineUp_s1", &lineUp_s1},
                                                                              {"lineUp_s2", &lineUp_s2}};
    for (const auto& [name, list] : stages) {
        if (list->empty()) out.push_back(std::string(name) + ": empty");
        for (std::size_t i = 0; i < list->size(); ++i) {
            const EnemyLineup& l = (*list)[i];
            const std::string at = std::string(name) + "[" + std::to_string(i) + "]";
            if (l.teams.empty()) out.push_back(at + ".teams: empty");
            // The tier check comes first because the power check reads element 0. Health 1 with
            // damage 1 gives power 1 and passes; 1 with 0 is reported.
            if (l.maxLvEnemy.actorEvolutionType.empty())
                out.push_back(at + ".maxLvEnemy: no tier");
            else if (EnemyLineup::ComputeEnemyPower(l.maxLvEnemy.actorEvolutionType[0].health,
                                                    l.maxLvEnemy.actorEvolutionType[0].damage) < 1)
                out.push_back(at + ".maxLvEnemy: power (health + damage) / 2 below 1");
        }
    }
    if (boss.actorEvolutionType.size() != 3) out.push_back("boss: needs 3 entries (Brontle, Vesk, Pellow)");
    return out;
}
