// A card that heals each unit under the circle to a new, higher full health and adds 5 damage.
#pragma once

#include <string>
#include <vector>

#include "game/cards/BaseCard.h"
#include "game/cards/CardFace.h"

class UpgradeCard : public BaseCard {
  public:
    explicit UpgradeCard(engine::GameObject& owner);

    void onCreate() override;  ///< this kind's targeting rules, scale 1
    void InitCard(int number) override;
    std::string FaceText() const override { return CardFaceText(CardType::Upgrade, addHealth); }
    void AffectOnActor(std::vector<BaseActor*> actorList) override;
    void SetupUseCard(UsedCard& usedCard) override;
    int addHealth = 10;  ///< health added to each unit
};
