/*
 * Stateless lookups that turn a card's kind, template or value into what is drawn for it. The kind
 * picks the sprite name, with the colour looked at for colour cards alone, and it also decides the
 * sign in front of the value. The resulting text then sets how far its font must shrink to fit the
 * box.
 */
#include "game/cards/CardFace.h"

#include <algorithm>
#include <array>

std::string CardFaceSprite(CardType type, int colour) {
    static constexpr std::array<const char*, 5> kColours{"blue", "green", "orange", "purple", "red"};
    switch (type) {
        case CardType::Multiple:
            return "card_multiply";
        case CardType::Add:
            return "card_add";
        case CardType::Transform:
            return "card_transform";
        case CardType::Action:
            return "card_action";
        case CardType::Upgrade:
            return "card_upgrade";
        // Leaves the switch because the picture also depends on `colour`, resolved below.
        case CardType::Color:
            break;
    }
    // Checked while still signed, so -1 falls back to index 0 (blue) instead of becoming a huge
    // index.
    const bool known = colour >= 0 && colour < static_cast<int>(kColours.size());
    return std::string("card_color_") + kColours[static_cast<std::size_t>(known ? colour : 0)];
}

std::optional<CardType> CardTypeOf(EnumPrefab card) {
    switch (card) {
        case EnumPrefab::Prefab_Multiple_Card:
            return CardType::Multiple;
        case EnumPrefab::Prefab_Add_Card:
            return CardType::Add;
        case EnumPrefab::Prefab_Transform_Card:
            return CardType::Transform;
        case EnumPrefab::Prefab_Action_Card:
            return CardType::Action;
        case EnumPrefab::Prefab_Color_Card:
            return CardType::Color;
        case EnumPrefab::Prefab_Upgrade_Card:
            return CardType::Upgrade;
        default:
            return std::nullopt;
    }
}

std::string CardFaceText(CardType type, int number) {
    switch (type) {
        case CardType::Multiple:
            return "x" + std::to_string(number);
        case CardType::Add:
        case CardType::Upgrade:
            return "+" + std::to_string(number);
        default:
            return {};
    }
}

// A box 100 wide gives "+100" 100 / (0.76 * 4), about 32.9, while "x3" would get 65.8 and is
// capped at the default 64. Empty text or a box without width returns `fullSize`, which also keeps
// the division away from zero.
float CardValueFontSize(const std::string& text, float boxWidth, float fullSize) {
    constexpr float kEmPerCharacter = 0.76f;  // a little above the glyphs' advance, for the outline
    if (text.empty() || boxWidth <= 0.0f) return fullSize;
    return std::min(fullSize, boxWidth / (kEmPerCharacter * static_cast<float>(text.size())));
}
