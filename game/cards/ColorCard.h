// A card that gives its colour: same colour evolves a tier, another colour is recoloured at its tier.
#pragma once

#include <string>
#include <vector>

#include "game/cards/BaseCard.h"

class ColorCard : public BaseCard {
  public:
    explicit ColorCard(engine::GameObject& owner);

    void onCreate() override;  ///< this kind's targeting rules, scale 1
    void InitCard(int number) override;
    /// Shows the picture of colour `level` without changing the card's own colour.
    void GetColor(int colour);
    void AffectOnActor(std::vector<BaseActor*> actorList) override;
    void SetupUseCard(UsedCard& usedCard) override;
    ActorType level = ActorType::Blue;
    std::vector<std::string> card_sprites{"card_color_blue", "card_color_green", "card_color_orange",
                                          "card_color_purple", "card_color_red"};  ///< by ActorType value
};
