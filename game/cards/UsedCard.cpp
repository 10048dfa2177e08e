#include "game/cards/UsedCard.h"

void UsedCard::SetupCard(const std::string& newText, const std::string& newSprite, const std::string& spriteBG) {
    if (!newText.empty()) text = newText;
    if (sprite) sprite = newSprite;
    if (background) background = spriteBG.empty() ? bg_default : spriteBG;
}
