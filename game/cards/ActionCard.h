// A lightning strike: effects at the finger's ground point, then every unit under the circle takes
// `damage` half a second later.
#pragma once

#include <string>
#include <vector>

#include "game/cards/BaseCard.h"

class ActionCard : public BaseCard {
  public:
    explicit ActionCard(engine::GameObject& owner);

    void onCreate() override;  ///< this kind's targeting rules, scale 1
    void InitCard(int number) override;
    void AffectOnActor(std::vector<BaseActor*> actorList) override;
    void SetupUseCard(UsedCard& usedCard) override;
    int damage = 9999;  ///< dealt to each unit
};
