// The hand's layout motions: the fanning deal from the spawn point and the re-layout when a card
// joins or leaves, on a small fan of anchors set up here.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "tests/game/cards/CardWorld.h"

using card_test::CardWorld;
using engine::Vector3;

namespace {

// Anchors for hands of one to five cards, 100 apart, each a little lower and turned the further
// it is from the middle; the spawn point well below the hand.
void AddFan(CardWorld& c) {
    std::vector<engine::Transform*>* sets[] = {&c.hand->card_1, &c.hand->cards_2, &c.hand->cards_3, &c.hand->cards_4,
                                               &c.hand->cards_5};
    for (int n = 1; n <= 5; ++n)
        for (int i = 0; i < n; ++i) {
            const float offset = static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f;
            engine::GameObject& anchor = c.world.createObject("Anchor", &c.hand->transform());
            anchor.transform().setLocalPosition(Vector3(offset * 100.0f, -10.0f * offset * offset, 0.0f));
            anchor.transform().setLocalEulerAngles(
                Vector3(0.0f, 0.0f, offset < 0.0f ? 360.0f + offset * 4.0f : offset * 4.0f));
            sets[n - 1]->push_back(&anchor.transform());
        }
    engine::GameObject& spawn = c.world.createObject("SpawnPoint", &c.hand->transform());
    spawn.transform().setLocalPosition(Vector3(0.0f, -400.0f, 0.0f));
    c.hand->spawnPoint = &spawn.transform();
}

// The closest a sampled track comes to `point`, and the sample where it does.
struct Approach {
    float distance = std::numeric_limits<float>::max();
    std::size_t at = 0;
};
Approach Closest(const std::vector<Vector3>& track, Vector3 point) {
    Approach best;
    for (std::size_t i = 0; i < track.size(); ++i) {
        const float d = glm::length(track[i] - point);
        if (d < best.distance) best = {d, i};
    }
    return best;
}

void ExpectAtAnchor(BaseCard& card, const engine::Transform& anchor) {
    EXPECT_NEAR(glm::length(card.transform().localPosition() - anchor.localPosition()), 0.0f, 1e-2f);
    EXPECT_NEAR(std::abs(glm::dot(card.transform().localRotation(), anchor.localRotation())), 1.0f, 1e-5f);
    EXPECT_EQ(card.initPos, anchor.localPosition());
}

}  // namespace

// Card i starts at the spawn point, passes below every later slot (180 lower), from the last
// down, and ends at its own anchor; no card dips under a slot before its own.
TEST(HandLayout, DealingThreeCardsSendsEachBelowTheLaterSlotsToItsAnchor) {
    CardWorld c;
    AddFan(c);
    for (int i = 0; i < 3; ++i) c.manager->SpawnCard(EnumPrefab::Prefab_Multiple_Card, 2, 0.0f);
    ASSERT_EQ(c.hand->cards.size(), 3u);
    c.hand->AlignCard(true);
    const Vector3 spawn = c.hand->spawnPoint->localPosition();
    for (const auto& h : c.hand->cards)
        EXPECT_EQ(h.get()->transform().localPosition(), spawn) << "all start at the spawn point";

    // Fine steps so that the sampled track shows the corners of each path.
    std::vector<std::vector<Vector3>> tracks(3);
    for (float t = 0.0f; t < 0.5f; t += 0.001f) {
        c.world.tick(0.001f);
        for (std::size_t i = 0; i < 3; ++i) tracks[i].push_back(c.hand->cards[i].get()->transform().localPosition());
    }
    const std::vector<engine::Transform*>& deck = c.hand->cards_3;
    const Vector3 lowered(0.0f, 180.0f, 0.0f);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("card " + std::to_string(i));
        std::size_t previous = 0;
        for (std::size_t k = 2; k > i; --k) {
            const Approach a = Closest(tracks[i], deck[k]->localPosition() - lowered);
            EXPECT_LT(a.distance, 2.0f) << "passes below slot " << k;
            EXPECT_GE(a.at, previous) << "slots are passed from the last one down";
            previous = a.at;
        }
        for (std::size_t k = 0; k < i; ++k)
            EXPECT_GT(Closest(tracks[i], deck[k]->localPosition() - lowered).distance, 50.0f)
                << "never under slot " << k;
        ExpectAtAnchor(*c.hand->cards[i].get(), *deck[i]);
    }
}

// A card joining or leaving re-lays the hand on the anchors of its new size in 0.25 s; the rest
// poses change at once.
TEST(HandLayout, ReLayoutSlidesTheHandToTheAnchorsOfItsNewSize) {
    struct Case {
        const char* name;
        int dealt;
        bool rewardAdded;  // else the middle card is used
        int after;
    };
    const Case cases[] = {
        {"a rewarded card joins a hand of four", 4, true, 5},
        {"the middle card of three is used", 3, false, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CardWorld c;
        AddFan(c);
        for (int i = 0; i < k.dealt; ++i) c.manager->SpawnCard(EnumPrefab::Prefab_Add_Card, 1, 0.0f);
        c.hand->AlignCard(true);
        c.run(0.6f);
        if (k.rewardAdded) {
            c.manager->SpawnCard(EnumPrefab::Prefab_Multiple_Card, 3, 200.0f);
            EXPECT_EQ(c.hand->cards.back().get()->transform().localPosition(), Vector3(0.0f, 200.0f, 0.0f));
            c.hand->AlignCard(false);
        } else {
            BaseCard* middle = c.hand->cards[1].get();
            c.manager->RemoveCard(middle);
            EXPECT_EQ(c.hand->GetCardIndex(middle), -1);
        }
        ASSERT_EQ(c.hand->cards.size(), static_cast<std::size_t>(k.after));
        const std::vector<engine::Transform*>& deck = *c.hand->AnchorsFor(k.after);
        for (int i = 0; i < k.after; ++i)
            EXPECT_EQ(c.hand->cards[static_cast<std::size_t>(i)].get()->initPos,
                      deck[static_cast<std::size_t>(i)]->localPosition())
                << "rest pose of card " << i << " changes at once";
        c.run(0.2f);
        const BaseCard& moving = *c.hand->cards.back().get();
        EXPECT_GT(glm::length(moving.transform().localPosition() - deck.back()->localPosition()), 0.5f)
            << "still sliding";
        c.run(0.1f);
        for (int i = 0; i < k.after; ++i) {
            SCOPED_TRACE(i);
            ExpectAtAnchor(*c.hand->cards[static_cast<std::size_t>(i)].get(), *deck[static_cast<std::size_t>(i)]);
        }
    }
}
