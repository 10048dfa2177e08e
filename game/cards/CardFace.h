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
/// The kind of a card template; none for a template that is not a card.
std::optional<CardType> CardTypeOf(EnumPrefab card);
