// Deals cards from level data or rewards into the hand, keeps the lifted card, removes a used
// one; using the last card of the hand starts the stage's fight. Scene singleton.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "game/core/Catalogue.h"
#include "game/framework/Singleton.h"
#include "game/levels/LevelData.h"

class BaseActor;
class BaseCard;
class CardAlignment;

class CardManager : public Singleton<CardManager> {
  public:
    explicit CardManager(engine::GameObject& owner);

    void SpawnCardFormData(const std::vector<CardMapData>& cards2Spawn);
    void SpawnCard(EnumPrefab type, int initCard, float posY);
    void RemoveCard(BaseCard* card);
    void UseCurrentCardOn(std::vector<BaseActor*> actorList);

    engine::GameObject* cardTest = nullptr;
    CardAlignment* cardAlignment = nullptr;  ///< the HUD's hand, set when a level starts
    std::vector<std::vector<CardMapData>> dataCard;
    engine::Handle<BaseCard> currentCard;
};
