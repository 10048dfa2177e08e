// A single-target card that adds n copies of the unit nearest to the circle's centre.
#pragma once

#include <string>
#include <vector>

#include "game/cards/BaseCard.h"

class AddCard : public BaseCard {
  public:
    explicit AddCard(engine::GameObject& owner);

    void onCreate() override;  ///< this kind's targeting rules, scale 1
    void InitCard(int number) override;
    std::string FaceText() const override { return numText; }
    int ComputeCard(int input) override;  ///< input + number - 1
    void AffectOnActor(std::vector<BaseActor*> actorList) override;
    void SetupUseCard(UsedCard& usedCard) override;
    std::string numText;  ///< "+" + number
};
