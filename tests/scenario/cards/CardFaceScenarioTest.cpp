// What the player reads on a dealt hand: every card shows its kind's picture from the art (a
// colour card its colour's) and its value, and the offer popup shows the card it offers with its value.
#include <gtest/gtest.h>

#include "game/art/sprites/GameSprites.h"
#include "game/cards/CardFace.h"
#include "game/cards/ColorCard.h"
#include "tests/scenario/levels/LevelScenario.h"

using level_scenario::LevelScenario;

TEST(CardFaceScenario, DealtCardsAndTheOfferShowTheirPicturesAndValues) {
    LevelScenario s(7);  // stage 0 deals multiply, colour and transform cards; a lightning is offered
    ASSERT_TRUE(s.start());
    const std::vector<CardMapData>& authored = DataManager::Instance(s.w)->levels.at(7).stages.at(0).cards;
    const std::vector<BaseCard*> hand = s.cards();
    ASSERT_EQ(hand.size(), authored.size());
    for (std::size_t i = 0; i < hand.size(); ++i) {
        const BaseCard& card = *hand[i];
        const auto* picture = card.gameObject().getComponent<engine::Image>();
        ASSERT_NE(picture, nullptr);
        const int colour = card.type == CardType::Color ? authored[i].number : 0;
        EXPECT_EQ(picture->sprite().name, CardFaceSprite(card.type, colour)) << i;
        EXPECT_TRUE(gameSprites().find(picture->sprite().name).has_value()) << picture->sprite().name;
        engine::GameObject* value = level_scenario::FindNamed(card.gameObject().transform(), "Value");
        ASSERT_NE(value, nullptr);
        const std::string text = value->getComponent<engine::Text>()->text();
        EXPECT_EQ(text, CardFaceText(card.type, authored[i].number)) << i;
    }
    GamePlayCanvas& hud = s.hud();
    ASSERT_TRUE(s.runUntil([&] { return hud.offerCardPanel->activeSelf(); }, 2.0f));
    EXPECT_EQ(hud.offerCard_Img->sprite().name, "card_action");
    ASSERT_NE(hud.offerCard_Txt, nullptr);
    EXPECT_EQ(hud.offerCard_Txt->text(), "");  // a lightning shows no value
    // An offer with a value shows it on the picture, as the dealt card will.
    hud.offerCardType = EnumPrefab::Prefab_Multiple_Card;
    hud.offerCardInt = 2;
    hud.Show_Popup_Offer(true);
    EXPECT_EQ(hud.offerCard_Img->sprite().name, "card_multiply");
    EXPECT_EQ(hud.offerCard_Txt->text(), "x2");
}
