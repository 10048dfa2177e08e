// The short label that pops up at the targeting circle when a card is used: a text, an optional
// picture and an optional background, drawn in the world facing the camera. Pooled; lives 0.55 s.
#pragma once

#include <optional>
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class LegacyAnimation;
class SpriteRenderer;
class TextRenderer;
class World;
}  // namespace engine

class UsedCard : public engine::Component {
  public:
    explicit UsedCard(engine::GameObject& owner) : engine::Component(owner) {}

    /// An empty `text` keeps the present one; an empty `spriteBG` shows `bg_default`.
    void SetupCard(const std::string& text, const std::string& sprite, const std::string& spriteBG);
    /// Uniform scale of the picture renderer (the upgrade card's picture is shown at half size).
    void SetPictureScale(float scale);

    std::string text;
    std::optional<std::string> sprite;      ///< picture renderer; absent on text-only labels
    float spriteScale = 1.0f;               ///< uniform scale of the picture renderer
    std::optional<std::string> background;  ///< background renderer; may be absent
    /// None: the card pictures carry their own frame, and a badge behind the half-size upgrade
    /// picture read as an empty white box.
    std::string bg_default;

    engine::LegacyAnimation* anim = nullptr;               ///< the pop-in; plays on every reuse
    engine::TextRenderer* textRenderer = nullptr;          ///< shows `text`
    engine::SpriteRenderer* spriteRenderer = nullptr;      ///< shows `sprite`; on picture labels only
    engine::SpriteRenderer* backgroundRenderer = nullptr;  ///< shows `background`; on picture labels only

  private:
    /// Copies the fields into the renderers (an empty name hides its renderer).
    void ShowFields();
};

/// Builds the text label `Prefab_Txt_UsedCard` and the picture label `Prefab_Img_UsedCard`.
void RegisterUsedCardTemplates(engine::World& world);
