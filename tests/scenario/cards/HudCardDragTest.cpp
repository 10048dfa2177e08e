// A card in the real HUD is lifted by a drag that starts on its widget: the pointer path a player
// (and the bot) uses, through the HUD's canvas and the card's picture.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "engine/ui/RectTransform.h"
#include "game/Game.h"
#include "game/cards/BaseCard.h"
#include "game/cards/CardAlignment.h"
#include "game/cards/CardManager.h"
#include "game/core/CoreRegistry.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/UIManager.h"
#include "tests/scenario/WiringCheck.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void RunFor(engine::World& w, float seconds) {
    const float end = w.clock().time() + seconds;
    while (w.clock().time() < end) w.tick(kFrame);
}

}  // namespace

TEST(HudCards, ADragStartingOnADealtCardLiftsIt) {
    engine::World w;
    scenario::WiringCheck wiring(w);
    RegisterGame(w);
    w.scenes().loadScene(kStartupScene);
    w.tick(kFrame);
    GamePlayCanvas* hud = nullptr;
    for (int i = 0; i < 600 && !hud; ++i) {
        w.tick(kFrame);
        if (UIManager::Instance(w)->IsOpenedUI(UIID::UICGamePlay))
            hud = UIManager::Instance(w)->GetUI<GamePlayCanvas>(UIID::UICGamePlay);
    }
    ASSERT_NE(hud, nullptr);
    hud->Btn_StartGame();
    RunFor(w, 1.5f);  // the hand is dealt 0.5 s after start and slides in
    CardAlignment* hand = CardManager::Instance(w)->cardAlignment;
    ASSERT_NE(hand, nullptr);
    ASSERT_FALSE(hand->cards.empty());
    BaseCard* card = hand->cards.back().get();
    auto* rect = card->gameObject().getComponentInChildren<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    const auto corners = rect->screenCorners();
    const engine::Vector2 centre((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);

    engine::Input& input = w.input();
    input.pointerDown(centre);
    w.tick(kFrame);
    for (int i = 1; i <= 6; ++i) {
        input.pointerMove(centre + engine::Vector2(0.0f, 12.0f * static_cast<float>(i)));
        w.tick(kFrame);
    }
    EXPECT_TRUE(card->hasClicked);
    EXPECT_EQ(CardManager::Instance(w)->currentCard.get(), card);
}
