// The short label that pops up at the targeting circle when a card is used: a text, an optional
// picture and an optional background. Pooled; lives 0.55 s.
#pragma once

#include <optional>
#include <string>

#include "engine/scene/Component.h"

class UsedCard : public engine::Component {
  public:
    explicit UsedCard(engine::GameObject& owner) : engine::Component(owner) {}

    /// An empty `text` keeps the present one; an empty `spriteBG` shows `bg_default`.
    void SetupCard(const std::string& text, const std::string& sprite, const std::string& spriteBG);

    std::string text;
    std::optional<std::string> sprite;      ///< picture renderer; absent on text-only labels
    float spriteScale = 1.0f;               ///< uniform scale of the picture renderer
    std::optional<std::string> background;  ///< background renderer; may be absent
    std::string bg_default = "card_bg";
};
