// A card that multiplies each unit under the circle: "x" n turns every one into n.
#pragma once

#include <string>
#include <vector>

#include "game/cards/BaseCard.h"

class MultipleCard : public BaseCard {
  public:
    explicit MultipleCard(engine::GameObject& owner);

    void onCreate() override;  ///< this kind's targeting rules, scale 1
    void InitCard(int number) override;
    std::string FaceText() const override { return numText; }
    int ComputeCard(int input) override;  ///< input * number - 1
    void AffectOnActor(std::vector<BaseActor*> actorList) override;
    void SetupUseCard(UsedCard& usedCard) override;
    std::string numText;  ///< "x" + number
};
