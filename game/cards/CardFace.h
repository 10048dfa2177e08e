// The picture each card kind shows (the art's sprite names), shared by the card templates and
// the HUD's popups that show a card before it is dealt.
#pragma once

#include <optional>
#include <string>

#include "game/core/Catalogue.h"

/// Sprite of a card of `type`; a colour card's picture follows `colour` (an ActorType index,
/// blue when out of range).
std::string CardFaceSprite(CardType type, int colour = 0);
/// The value a card of `type` shows on its face ("x3", "+5", "+80"); empty for the kinds that
/// show none.
std::string CardFaceText(CardType type, int number);
/// Font size of a card's value at full size, in canvas units.
inline constexpr float kCardValueFontSize = 64.0f;
/// The value's font size that keeps `text` inside a box `boxWidth` canvas units wide (DejaVu Sans
/// Bold digits and signs are about 0.72 em wide), at most `fullSize`: "+100" must not spill
/// under the neighbouring card.
float CardValueFontSize(const std::string& text, float boxWidth, float fullSize = kCardValueFontSize);
/// The kind of a card template; none for a template that is not a card.
std::optional<CardType> CardTypeOf(EnumPrefab card);
