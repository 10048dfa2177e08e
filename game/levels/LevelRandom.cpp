/*
 * Builds a random level from the player's level number: the army, the enemy stages or a boss, and
 * the hand of cards. GenerateRandomLevel drives it and picks the shape by the last digit of the
 * level: 9 is a boss, 4 is two fights and a castle, the rest are a single fight. The army comes
 * first, because its classes decide which colours the cards may show. Enemy lists are appended
 * stage by stage, so the stages must be generated in order from 0.
 */
#include "game/levels/LevelRandom.h"

#include <cstdint>
#include <string>

#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/DataManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PoolingSystem.h"
#include "game/levels/LevelSpawner.h"
#include "game/levels/LineUps.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/UIManager.h"
#include "game/units/ActorSpawner.h"
#include "game/units/EnemySide.h"
#include "game/units/EnemySideManager.h"

LevelRandom::LevelRandom(engine::GameObject& owner) : engine::Component(owner) {}

int LevelRandom::GetColorID(EnumPrefab playerClass) {
    switch (playerClass) {
        case EnumPrefab::Prefab_BlueMonster_1:
            return 0;
        case EnumPrefab::Prefab_GreenMonster_1:
            return 1;
        case EnumPrefab::Prefab_OrangeMonster_1:
            return 2;
        case EnumPrefab::Prefab_PurpleMonster_1:
            return 3;
        default:
            return 4;
    }
}

int LevelRandom::RandomColour() {
    // Without any classes, as when no player line-up was found, there is nothing to draw from and
    // blue stands in.
    if (possesClasses.empty()) return static_cast<int>(ActorType::Blue);
    const int i = random().range(0, static_cast<int>(possesClasses.size()));
    return GetColorID(possesClasses[static_cast<std::size_t>(i)]);
}

// Gives the value a card gets when it comes from a regular pick; the special draws in
// GenerateRandomCard set their own values.
int LevelRandom::InitRandom(EnumPrefab cardID) {
    switch (cardID) {
        case EnumPrefab::Prefab_Multiple_Card:
            return 3;
        case EnumPrefab::Prefab_Add_Card:
            return 1;
        case EnumPrefab::Prefab_Transform_Card:
            return 7;
        case EnumPrefab::Prefab_Color_Card:
            return RandomColour();
        case EnumPrefab::Prefab_Upgrade_Card:
            return 100;
        default:
            return 9999;
    }
}

void LevelRandom::GenerateRandomCard(const std::vector<EnumPrefab>& availableCard, int number) {
    engine::Random& rng = random();
    // The first two entries are reserved for the special draws, so a shorter list is refused
    // before it can be indexed.
    if (availableCard.size() < 2) return;
    // Two special draws, 5 % each; each that fires takes the place of one random pick.
    if (rng.range(0, 100) <= 4) {
        switch (availableCard[0]) {
            case EnumPrefab::Prefab_Multiple_Card:
                listCards.push_back({availableCard[0], 3});
                break;
            case EnumPrefab::Prefab_Upgrade_Card:
                listCards.push_back({availableCard[0], 80});
                break;
            case EnumPrefab::Prefab_Action_Card:
                listCards.push_back({availableCard[0], 9999});
                break;
            default:
                break;
        }
        // A draw that fires uses up a pick even if its kind adds no card above. When number was 1
        // and both draws fire, it ends at -1, the loop below does not run and the hand still gains
        // two cards.
        --number;
    }
    if (rng.range(0, 100) <= 4) {
        switch (availableCard[1]) {
            case EnumPrefab::Prefab_Color_Card:
                listCards.push_back({availableCard[1], RandomColour()});
                break;
            case EnumPrefab::Prefab_Action_Card:
                listCards.push_back({availableCard[1], 9999});
                break;
            default:
                break;
        }
        --number;
    }
    for (int i = 0; i < number; ++i) {
        // Starts at index 2 to leave out the two special kinds, so a list must hold at least three
        // kinds whenever picks remain.
        const EnumPrefab kind =
            availableCard[static_cast<std::size_t>(rng.range(2, static_cast<int>(availableCard.size())))];
        listCards.push_back({kind, InitRandom(kind)});
    }
}

void LevelRandom::AddStageZeroDefaults() {
    const int r = random().range(0, 100);
    // Of the 100 equally likely rolls, 0 and 1 give 7, the 13 rolls from 2 to 14 give 6 and the
    // other 85 give 5.
    listCards.push_back({EnumPrefab::Prefab_Multiple_Card, r < 2 ? 7 : (r < 15 ? 6 : 5)});
    for (int i = 0; i < 3; ++i) listCards.push_back({EnumPrefab::Prefab_Color_Card, RandomColour()});
}

void LevelRandom::GenerateNormalCard(int stage) {
    engine::Random& rng = random();
    // Drops the previous hand, since the helpers below only append.
    listCards.clear();
    if (stage == 0) {
        AddStageZeroDefaults();
        GenerateRandomCard(
            {EnumPrefab::Prefab_Multiple_Card, EnumPrefab::Prefab_Color_Card, EnumPrefab::Prefab_Action_Card,
             EnumPrefab::Prefab_Add_Card, EnumPrefab::Prefab_Upgrade_Card, EnumPrefab::Prefab_Transform_Card},
            rng.range(MIN_CARD_S1, MAX_CARD_S1 + 1));
    } else {
        // The upper bound is exclusive, so the value lies between 80 and 99.
        listCards.push_back({EnumPrefab::Prefab_Upgrade_Card, rng.range(80, 100)});
        listCards.push_back({EnumPrefab::Prefab_Action_Card, 9999});
        listCards.push_back({EnumPrefab::Prefab_Multiple_Card, rng.range(0, 100) < 30 ? 4 : 3});
        GenerateRandomCard(
            {EnumPrefab::Prefab_Upgrade_Card, EnumPrefab::Prefab_Action_Card, EnumPrefab::Prefab_Color_Card,
             EnumPrefab::Prefab_Add_Card, EnumPrefab::Prefab_Transform_Card},
            rng.range(MIN_CARD_S2, MAX_CARD_S2 + 1));
    }
}

// Adds a tenth, rounded down, for every full ten levels past 29. Levels up to 38 keep the base; a
// base of 1000 becomes 1100 at level 39 and 1210 at level 49.
int LevelRandom::GrowBossValue(int base, int level) {
    std::int64_t value = base;
    const std::int64_t past = std::int64_t{level} - 29;
    if (past < 10) return base;
    constexpr std::int64_t kMax = 2147483647;
    for (std::int64_t n = past / 10; n > 0; --n) {
        // The step is taken from the grown value, so growth compounds. A value below 10 yields a
        // step of 0 and would stay the same through every further round.
        const std::int64_t step = value / 10;
        if (step == 0) break;  // nothing grows any more
        value += step;
        // Capped inside the loop, so the result always fits an int and a very high level ends the
        // loop early.
        if (value >= kMax) return static_cast<int>(kMax);
    }
    return static_cast<int>(value);
}

void LevelRandom::GenerateRandomLevel() {
    engine::World& w = world();
    engine::Random& rng = random();
    DataManager* data = DataManager::Instance(w);
    // Each list is filled from the shared content only where this component has none of its own;
    // the boss table counts as missing with fewer than three entries, one for each boss prefab.
    if (player_LineUp.empty() || lineUp_s1.empty() || lineUp_s2.empty() || boss.actorEvolutionType.size() < 3) {
        const LineUps& content = GameLineUps(w);
        if (player_LineUp.empty()) player_LineUp = content.player_LineUp;
        if (lineUp_s1.empty()) lineUp_s1 = content.lineUp_s1;
        if (lineUp_s2.empty()) lineUp_s2 = content.lineUp_s2;
        if (boss.actorEvolutionType.size() < 3) boss = content.boss;
    }
    currentLevel = data->playerData.level;

    if (player_LineUp.empty()) {
        log().error("LevelRandom: no player line-up; the army stays empty.");
    } else {
        playerLineUpID = rng.range(0, static_cast<int>(player_LineUp.size()));
        PlayerLineUp& lineUp = player_LineUp[static_cast<std::size_t>(playerLineUpID)];
        // The line-up object outlives this call, so classes left from an earlier run are cleared
        // before SpawnLineUp, and the result is copied for RandomColour.
        lineUp.possesClasses.clear();
        lineUp.SpawnLineUp(w);
        possesClasses = lineUp.possesClasses;
    }

    // Stage numbers are used as indices into this list, so it must be empty before the first stage
    // is appended. GenerateBoss relies on it too when it writes to entry 0.
    if (EnemySideManager* enemies = ActorSpawner::Instance(w)->enemySideManager) enemies->enemyByState.clear();
    MatchManager* match = MatchManager::Instance(w);
    const int L = currentLevel;
    if (L % 10 == 9) {
        GenerateBoss(L);
        match->stages = 1;
    } else {
        // The candidate levels run downwards from here: at level 25 they are 15, 14, 13 and so on,
        // LEVEL_VARYING of them.
        enemyUpperBound = L - 10;
        // Never below kind 0: only reached when fewer levels are authored than usual.
        for (int i = 0; i < LEVEL_VARYING; ++i) enemyLevels[static_cast<std::size_t>(i)] = std::max(0, L - 10 - i);
        // The reset has to come before the budget is read on the next line, or this level would be
        // bought with the old power bag.
        if (L == Constant::TOTAL_LEVEL) data->ResetPowerBag();
        const int budget = data->playerData.powerBag;
        if (L % 10 == 4) {
            GenerateEnemyStage(0, budget);
            GenerateNormalCard(0);
            GenerateEnemyStage(1, budget);  // the second fight is bought with the full budget too
            match->stages = 3;
            GenerateEnemyStage(2, budget);  // the castle's stage: an empty list
            PoolingSystem::Instance(w)->SpawnOnNewPooling(EnumPrefab::Prefab_Castle,
                                                          engine::Vector3(0.0f, 0.0f, 49.5f));
            LevelSpawner::Instance(w)->hasDestroyCastle = true;
        } else {
            match->stages = 1;
            GenerateEnemyStage(0, budget);
            GenerateNormalCard(0);
        }
    }

    // The loading screen opens the HUD when it has finished.
    if (GamePlayCanvas* hud = UIManager::Instance(w)->GetUI<GamePlayCanvas>(UIID::UICGamePlay))
        hud->SetupBonusCard(EnumPrefab::Prefab_Multiple_Card, 3, true);
}

void LevelRandom::GenerateEnemyStage(int stage, int budget) {
    engine::World& w = world();
    EnemySideManager* enemies = ActorSpawner::Instance(w)->enemySideManager;
    if (!enemies) {
        log().error("LevelRandom: the actor spawner has no enemy army; no enemies are generated.");
        return;
    }
    // Appended before any of the early returns below, so a stage without enemies still has its own
    // list and later stages keep their index.
    enemies->enemyByState.emplace_back();
    std::vector<EnemyLineup>* candidates = stage == 0 ? &lineUp_s1 : stage == 1 ? &lineUp_s2 : nullptr;
    if (!candidates) return;
    if (candidates->empty()) {
        log().error("LevelRandom: no enemy line-up for stage " + std::to_string(stage) + "; the stage stays empty.");
        return;
    }
    // All candidates are equally likely. The budget the line-up hands back is not carried over to
    // another stage.
    const int pick = random().range(0, static_cast<int>(candidates->size()));
    (*candidates)[static_cast<std::size_t>(pick)].SpawnLineUp(w, enemyLevels, budget, stage);
}

void LevelRandom::GenerateBoss(int level) {
    engine::World& w = world();
    static constexpr EnumPrefab kBosses[] = {EnumPrefab::Prefab_Boss_Brontle, EnumPrefab::Prefab_Boss_Vesk,
                                             EnumPrefab::Prefab_Boss_Pellow};
    // Indexes both kBosses and the boss table. Only the table's size is checked below, so
    // TOTAL_BOSS must not exceed the three names above.
    const int k = level % Constant::TOTAL_BOSS;
    EnemySideManager* enemies = ActorSpawner::Instance(w)->enemySideManager;
    if (enemies) enemies->enemyByState.emplace_back();
    if (!enemies || static_cast<int>(boss.actorEvolutionType.size()) <= k) {
        log().error("LevelRandom: no enemy army or no boss table entry " + std::to_string(k) +
                    "; no boss is generated.");
    } else {
        const ActorData& base = boss.actorEvolutionType[static_cast<std::size_t>(k)];
        engine::GameObject* obj = PoolingSystem::Instance(w)->SpawnOnParent(kBosses[k], enemies->enemyContainer);
        // Covers both a failed spawn and a prefab without an EnemySide component; either way the
        // stage keeps its empty list and the hand is still dealt.
        EnemySide* enemy = obj ? obj->getComponent<EnemySide>() : nullptr;
        if (!enemy) {
            log().error("LevelRandom: " + std::string(EnumPrefabName(kBosses[k])) +
                        " is not an enemy template; no boss.");
        } else {
            obj->transform().setLocalPosition(engine::Vector3(0.0f));
            // Only health and damage grow with the level; attack speed and range stay as the table
            // has them.
            enemy->UpdateAttribute(GrowBossValue(base.health, level), base.attackSpeed, base.attackRange,
                                   GrowBossValue(base.damage, level));
            enemies->enemyByState[0].emplace_back(enemy);
        }
    }
    // The boss hand keeps whatever the list already holds in front of it.
    AddStageZeroDefaults();
    // The first two kinds can only come from the special draws, so the single regular pick is an
    // Add card of 1 or an Upgrade card of 100.
    GenerateRandomCard({EnumPrefab::Prefab_Multiple_Card, EnumPrefab::Prefab_Color_Card, EnumPrefab::Prefab_Add_Card,
                        EnumPrefab::Prefab_Upgrade_Card},
                       1);
}
