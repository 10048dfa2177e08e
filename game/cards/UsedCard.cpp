// The used-card label and its two templates: a bold outlined value ("x3", "+5") for the cloning
// cards, and a card picture for the others (a colour card's shows as the background). Both stand on the centre marker
// and lift their content above the ground so the crowd does not hide it.
#include "game/cards/UsedCard.h"

#include "engine/anim/LegacyAnimation.h"
#include "engine/render/Renderers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

using engine::Vector3;
using engine::Vector4;

void UsedCard::SetupCard(const std::string& newText, const std::string& newSprite, const std::string& spriteBG) {
    if (!newText.empty()) text = newText;
    if (sprite) sprite = newSprite;
    if (background) background = spriteBG.empty() ? bg_default : spriteBG;
    ShowFields();
}

void UsedCard::SetPictureScale(float scale) {
    spriteScale = scale;
    ShowFields();
}

void UsedCard::ShowFields() {
    if (textRenderer) {
        textRenderer->text = text;
        textRenderer->visible = !text.empty();
    }
    if (spriteRenderer) {
        spriteRenderer->sprite = sprite.value_or("");
        spriteRenderer->visible = !spriteRenderer->sprite.empty();
        spriteRenderer->gameObject().transform().setLocalScale(Vector3(spriteScale));
    }
    if (backgroundRenderer) {
        backgroundRenderer->sprite = background.value_or("");
        backgroundRenderer->visible = !backgroundRenderer->sprite.empty();
    }
}

namespace {

constexpr float kLift = 1.6f;  ///< world units above the ground, over the heads of tier-1 units

// Pops in over the first 0.15 s and drifts up a little for the rest of its 0.55 s.
void AddPop(engine::GameObject& root, engine::Transform& content, UsedCard& label) {
    engine::Handle<engine::Transform> t(content);
    engine::AnimationClip pop("Pop", 0.55f);
    pop.floatTrack(
        [t](float k) {
            if (t) t->setLocalScale(Vector3(k));
        },
        {{0.0f, 0.4f}, {0.1f, 1.15f}, {0.18f, 1.0f}});
    pop.vector3Track(
        [t](const Vector3& p) {
            if (t) t->setLocalPosition(p);
        },
        {{0.0f, Vector3(0.0f, kLift, 0.0f)}, {0.55f, Vector3(0.0f, kLift + 0.5f, 0.0f)}});
    auto& anim = root.addComponent<engine::LegacyAnimation>();
    anim.addClip(std::move(pop));
    anim.setPlayAutomatically(true);
    label.anim = &anim;
}

engine::GameObject& BuildLabel(engine::World& w, const char* key, bool picture) {
    engine::GameObject& root = w.createObject(key);
    auto& label = root.addComponent<UsedCard>();
    engine::GameObject& content = w.createObject("Content");
    content.transform().setParent(&root.transform(), false);
    content.transform().setLocalPosition(Vector3(0.0f, kLift, 0.0f));
    if (picture) {
        // The background, then the picture in front of it; both card-sized.
        engine::GameObject& bg = w.createObject("Background");
        bg.transform().setParent(&content.transform(), false);
        auto& back = bg.addComponent<engine::SpriteRenderer>();
        back.size = {1.4f, 1.96f};
        back.billboard = true;
        back.sortingOrder = 20;
        engine::GameObject& pic = w.createObject("Picture");
        pic.transform().setParent(&content.transform(), false);
        auto& front = pic.addComponent<engine::SpriteRenderer>();
        front.size = {1.4f, 1.96f};
        front.billboard = true;
        front.sortingOrder = 21;
        label.backgroundRenderer = &back;
        label.spriteRenderer = &front;
        label.sprite = std::string();
        label.background = label.bg_default;
    }
    engine::GameObject& words = w.createObject("Text");
    words.transform().setParent(&content.transform(), false);
    auto& text = words.addComponent<engine::TextRenderer>();
    text.height = 1.1f;
    text.colour = Vector4(1.0f);
    text.outlineColour = Vector4(0.12f, 0.09f, 0.2f, 1.0f);
    text.sortingOrder = 22;
    label.textRenderer = &text;
    AddPop(root, content.transform(), label);
    label.SetupCard("", "", "");
    return root;
}

}  // namespace

void RegisterUsedCardTemplates(engine::World& world) {
    world.templates().registerTemplate("Prefab_Txt_UsedCard", [](engine::World& w) -> engine::GameObject& {
        return BuildLabel(w, "Prefab_Txt_UsedCard", false);
    });
    world.templates().registerTemplate("Prefab_Img_UsedCard", [](engine::World& w) -> engine::GameObject& {
        return BuildLabel(w, "Prefab_Img_UsedCard", true);
    });
}
