// A card that turns the `number` human units nearest to the circle's centre into sheep.
#pragma once

#include <string>
#include <vector>

#include "game/cards/BaseCard.h"

class TransformCard : public BaseCard {
  public:
    explicit TransformCard(engine::GameObject& owner);

    void onCreate() override;  ///< this kind's targeting rules, scale 1
    void InitCard(int number) override;
    void AffectOnActor(std::vector<BaseActor*> actorList) override;
    void SetupUseCard(UsedCard& usedCard) override;
    ActorType sheep = ActorType::Sheep;
    EnumPrefab transformation = EnumPrefab::Prefab_Sheep;
};
