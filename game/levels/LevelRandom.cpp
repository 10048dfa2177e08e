#include "game/levels/LevelRandom.h"

#include "engine/core/Random.h"
#include "engine/scene/World.h"

LevelRandom::LevelRandom(engine::GameObject& owner) : engine::Component(owner) {}

int LevelRandom::GetColorID(EnumPrefab playerClass) {
    switch (playerClass) {
        case EnumPrefab::Prefab_BlueMonster_1: return 0;
        case EnumPrefab::Prefab_GreenMonster_1: return 1;
        case EnumPrefab::Prefab_OrangeMonster_1: return 2;
        case EnumPrefab::Prefab_PurpleMonster_1: return 3;
        default: return 4;
    }
}

int LevelRandom::RandomColour() {
    if (possesClasses.empty()) return static_cast<int>(ActorType::Blue);
    const int i = world().random().range(0, static_cast<int>(possesClasses.size()));
    return GetColorID(possesClasses[static_cast<std::size_t>(i)]);
}

int LevelRandom::InitRandom(EnumPrefab cardID) {
    switch (cardID) {
        case EnumPrefab::Prefab_Multiple_Card: return 3;
        case EnumPrefab::Prefab_Add_Card: return 1;
        case EnumPrefab::Prefab_Transform_Card: return 7;
        case EnumPrefab::Prefab_Color_Card: return RandomColour();
        case EnumPrefab::Prefab_Upgrade_Card: return 100;
        default: return 9999;
    }
}

void LevelRandom::GenerateRandomCard(const std::vector<EnumPrefab>& availableCard, int number) {
    engine::Random& rng = world().random();
    if (availableCard.size() < 2) return;
    // Two special draws, 5 % each; each that fires takes the place of one random pick.
    if (rng.range(0, 100) <= 4) {
        switch (availableCard[0]) {
            case EnumPrefab::Prefab_Multiple_Card: listCards.push_back({availableCard[0], 3}); break;
            case EnumPrefab::Prefab_Upgrade_Card: listCards.push_back({availableCard[0], 80}); break;
            case EnumPrefab::Prefab_Action_Card: listCards.push_back({availableCard[0], 9999}); break;
            default: break;
        }
        --number;
    }
    if (rng.range(0, 100) <= 4) {
        switch (availableCard[1]) {
            case EnumPrefab::Prefab_Color_Card: listCards.push_back({availableCard[1], RandomColour()}); break;
            case EnumPrefab::Prefab_Action_Card: listCards.push_back({availableCard[1], 9999}); break;
            default: break;
        }
        --number;
    }
    for (int i = 0; i < number; ++i) {
        const EnumPrefab kind =
            availableCard[static_cast<std::size_t>(rng.range(2, static_cast<int>(availableCard.size())))];
        listCards.push_back({kind, InitRandom(kind)});
    }
}

void LevelRandom::GenerateNormalCard(int stage) {
    engine::Random& rng = world().random();
    listCards.clear();
    if (stage == 0) {
        const int r = rng.range(0, 100);
        listCards.push_back({EnumPrefab::Prefab_Multiple_Card, r < 2 ? 7 : (r < 15 ? 6 : 5)});
        for (int i = 0; i < 3; ++i) listCards.push_back({EnumPrefab::Prefab_Color_Card, RandomColour()});
        GenerateRandomCard({EnumPrefab::Prefab_Multiple_Card, EnumPrefab::Prefab_Color_Card, EnumPrefab::Prefab_Action_Card,
                            EnumPrefab::Prefab_Add_Card, EnumPrefab::Prefab_Upgrade_Card, EnumPrefab::Prefab_Transform_Card},
                           rng.range(MIN_CARD_S1, MAX_CARD_S1 + 1));
    } else {
        listCards.push_back({EnumPrefab::Prefab_Upgrade_Card, rng.range(80, 100)});
        listCards.push_back({EnumPrefab::Prefab_Action_Card, 9999});
        listCards.push_back({EnumPrefab::Prefab_Multiple_Card, rng.range(0, 100) < 30 ? 4 : 3});
        GenerateRandomCard({EnumPrefab::Prefab_Upgrade_Card, EnumPrefab::Prefab_Action_Card, EnumPrefab::Prefab_Color_Card,
                            EnumPrefab::Prefab_Add_Card, EnumPrefab::Prefab_Transform_Card},
                           rng.range(MIN_CARD_S2, MAX_CARD_S2 + 1));
    }
}
