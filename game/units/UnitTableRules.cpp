// The rules the unit tables must keep for the code that reads them by position: colour and tier
// layout, ids, enemy powers and attack speeds. World-free, so the content tools and fuzz targets
// link it without the game.
#include "game/units/UnitTableRules.h"

#include <cstdint>

#include "game/levels/EnemyLineup.h"

// Gathers every problem it finds instead of stopping at the first; an empty result means the
// tables keep the rules. Each message starts with the path of the entry at fault, so the data can
// be corrected from the text alone.
std::vector<std::string> ValidateActorTables(const std::vector<ActorTypeData>& tables) {
    std::vector<std::string> problems;
    auto at = [](std::size_t i) { return "actors[" + std::to_string(i) + "]"; };
    // Five colours at 0 to 4, the sheep at 5, then the enemy kinds from 6; with twenty kinds that
    // makes 26 tables.
    constexpr std::size_t kExpected = 6 + Constant::TOTAL_ENEMY_NUM;
    if (tables.size() != kExpected) {
        problems.push_back("actors: " + std::to_string(tables.size()) + " tables, expected " +
                           std::to_string(kExpected) + " (five colours, the sheep, twenty enemy kinds)");
        // The only early return: everything below indexes tables by fixed position, and with
        // another count those reads could run past the end or judge the wrong kind.
        return problems;
    }
    // `i` and `tier` serve only to name the place in the message; the caller must pass the
    // matching entry and the id expected there.
    auto expectId = [&](std::size_t i, std::size_t tier, const ActorData& e, EnumPrefab want) {
        if (e.id != want)
            problems.push_back(at(i) + ".actorEvolutionType[" + std::to_string(tier) + "].id: " +
                               std::string(EnumPrefabName(e.id)) + ", expected " + std::string(EnumPrefabName(want)));
    };
    // The five colours, three tiers each, laid out as 7 + 3 colour + tier.
    for (std::size_t c = 0; c < 5; ++c) {
        const ActorTypeData& t = tables[c];
        if (t.actorEvolutionType.size() != 3) {
            problems.push_back(at(c) + ".actorEvolutionType: " + std::to_string(t.actorEvolutionType.size()) +
                               " tiers, expected 3");
            // Skips this colour's tier and maxEvolutionData checks, since the loop below reads
            // exactly three entries. The other colours are still checked.
            continue;
        }
        for (std::size_t tier = 0; tier < 3; ++tier) {
            const ActorData& e = t.actorEvolutionType[tier];
            // The position is the colour: the table at index c must describe the ActorType with
            // value c, and its entry at index `tier` the level of that value.
            const auto type = static_cast<ActorType>(c);
            const auto level = static_cast<EvolutionLevel>(tier);
            expectId(c, tier, e, UnitModel(type, level));
            // Checked apart from the id, because an entry can name the right model and still carry
            // another colour's type or another tier's level.
            if (e.type != type || e.level != level)
                problems.push_back(at(c) + ".actorEvolutionType[" + std::to_string(tier) +
                                   "]: type/level do not match the model's colour and tier");
        }
        // The top form is a record of its own beside the three tiers, so it can differ from them;
        // its id must be the colour's LEVEL_3 model.
        const EnumPrefab top = UnitModel(static_cast<ActorType>(c), EvolutionLevel::LEVEL_3);
        if (t.maxEvolutionData.id != top)
            problems.push_back(at(c) + ".maxEvolutionData.id: " + std::string(EnumPrefabName(t.maxEvolutionData.id)) +
                               ", expected " + std::string(EnumPrefabName(top)));
    }
    // Only the first entry must be the sheep; further entries are not rejected here and get just
    // the attack speed check at the end.
    if (tables[5].actorEvolutionType.empty())
        problems.push_back(at(5) + ".actorEvolutionType: empty, expected the sheep");
    else
        expectId(5, 0, tables[5].actorEvolutionType[0], EnumPrefab::Prefab_Sheep);
    // Enemy kinds from position 6: model 38 + n; the generator divides its budget by the power.
    int lastPower = 0;
    for (std::size_t n = 0; n < static_cast<std::size_t>(Constant::TOTAL_ENEMY_NUM); ++n) {
        const std::size_t i = 6 + n;
        const ActorTypeData& t = tables[i];
        if (t.actorEvolutionType.empty()) {
            problems.push_back(at(i) + ".actorEvolutionType: empty");
            // lastPower stays as it was, so the next kind is compared with the last one that had
            // data: with powers 10, empty, 12 the third kind passes.
            continue;
        }
        const ActorData& e = t.actorEvolutionType[0];
        expectId(i, 0, e, EnemyModel(static_cast<int>(n)));
        const int power = EnemyLineup::ComputeEnemyPower(e.health, e.damage);
        if (power < 1) problems.push_back(at(i) + ".actorEvolutionType[0]: power (health + damage) / 2 is below 1");
        // The rise must be strict: 10 followed by 10 is a problem. The first kind has nothing
        // before it and is only held to the minimum of 1.
        if (n > 0 && power <= lastPower)
            problems.push_back(at(i) + ".actorEvolutionType[0]: power " + std::to_string(power) +
                               " does not rise above the previous kind's " + std::to_string(lastPower));
        // Stored even after a failure, so one bad value does not condemn all that follow: for 10,
        // 30, 20, 25 only the 20 is reported, as 25 is compared with 20.
        lastPower = power;
    }
    // Covers every entry of every table, including colours skipped above for their tier count. The
    // test is written as "not above 0" so that a NaN, which fails every comparison, is reported
    // along with zero and negative values.
    for (std::size_t i = 0; i < tables.size(); ++i)
        for (std::size_t tier = 0; tier < tables[i].actorEvolutionType.size(); ++tier)
            if (!(tables[i].actorEvolutionType[tier].attackSpeed > 0.0f))
                problems.push_back(at(i) + ".actorEvolutionType[" + std::to_string(tier) +
                                   "].attackSpeed: must be above 0 (its inverse drives the attack animation)");
    return problems;
}

// Checks that the three bosses stand in the order the code reads them by position; as above, an
// empty result means no problem.
std::vector<std::string> ValidateBossTable(const ActorTypeData& table) {
    static constexpr EnumPrefab kOrder[] = {EnumPrefab::Prefab_Boss_Brontle, EnumPrefab::Prefab_Boss_Vesk,
                                            EnumPrefab::Prefab_Boss_Pellow};
    std::vector<std::string> problems;
    // The size comes first because the loop below reads indices 0 to 2 of both the table and
    // kOrder.
    if (table.actorEvolutionType.size() != 3) {
        problems.push_back("boss.actorEvolutionType: " + std::to_string(table.actorEvolutionType.size()) +
                           " entries, expected 3 (Brontle, Vesk, Pellow)");
        return problems;
    }
    // Two swapped bosses give two messages, one for each position; the message names the id
    // expected there, not the one found.
    for (std::size_t i = 0; i < 3; ++i)
        if (table.actorEvolutionType[i].id != kOrder[i])
            problems.push_back("boss.actorEvolutionType[" + std::to_string(i) + "].id: expected " +
                               std::string(EnumPrefabName(kOrder[i])));
    return problems;
}
