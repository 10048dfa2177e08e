/*
 * Lays out the hand on authored anchor sets, one set for each hand size from 1 to 8. The order of
 * `cards` is the base for everything: a card's index picks its anchor and its sibling index.
 * AddCard and RemoveCard only change that list, so AlignCard has to follow before the cards move
 * to their new places. HandDecking then starts the motions and stores each anchor as the card's
 * rest pose, which BaseCard uses when a card is put back.
 */
#include "game/cards/CardAlignment.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/cards/BaseCard.h"
#include "game/core/PoolingSystem.h"

CardAlignment::CardAlignment(engine::GameObject& owner) : engine::Component(owner) {}

void CardAlignment::AddCard(BaseCard* card) { cards.emplace_back(card); }

// A card that is not in the hand is ignored.
void CardAlignment::RemoveCard(BaseCard* card) {
    auto it = std::find(cards.begin(), cards.end(), engine::Handle<BaseCard>(card));
    if (it != cards.end()) cards.erase(it);
}

// Hands the live cards back to the pool before the list is emptied; handles whose card is gone are
// skipped.
void CardAlignment::ClearCard() {
    PoolingSystem* pool = PoolingSystem::Instance(world());
    for (const auto& h : cards)
        if (BaseCard* card = h.get()) pool->RemoveObject(&card->gameObject());
    cards.clear();
}

bool CardAlignment::CardEmpty() const { return cards.empty(); }

// Gives -1 for a card outside the hand, which SetToDeckPos relies on to leave such a card alone.
int CardAlignment::GetCardIndex(BaseCard* card) const {
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (cards[i].get() == card) return static_cast<int>(i);
    return -1;
}

const std::vector<engine::Transform*>* CardAlignment::AnchorsFor(int count) const {
    switch (count) {
        case 1:
            return &card_1;
        case 2:
            return &cards_2;
        case 3:
            return &cards_3;
        case 4:
            return &cards_4;
        case 5:
            return &cards_5;
        case 6:
            return &cards_6;
        case 7:
            return &cards_7;
        case 8:
            return &cards_8;
        // An empty hand or one above eight has no anchor set, and AlignCard then moves nothing.
        default:
            return nullptr;
    }
}

void CardAlignment::AlignCard(bool isStart) {
    if (const auto* deck = AnchorsFor(static_cast<int>(cards.size()))) HandDecking(*deck, isStart);
}

void CardAlignment::HandDecking(const std::vector<engine::Transform*>& cardDeck, bool doAnimStart) {
    engine::Tweens& tweens = this->tweens();
    // Bounds the loop by the shorter list, so cards beyond the last anchor stay where they are.
    const std::size_t n = std::min(cardDeck.size(), cards.size());
    const engine::Vector3 spawn = spawnPoint ? spawnPoint->localPosition() : engine::Vector3(0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        BaseCard* card = cards[i].get();
        engine::Transform* anchor = cardDeck[i];
        if (!card || !anchor) continue;
        engine::Transform& t = card->transform();
        if (doAnimStart) {
            // Deal: from the spawn point, passing below every later slot, to this card's anchor.
            t.setLocalPosition(spawn);
            // With four slots, the card at index 1 goes from the spawn point to 180 below slot 3,
            // 180 below slot 2, then up to anchor 1. The card for the last slot has no later slots
            // and goes straight there.
            std::vector<engine::Vector3> path{spawn};
            for (std::size_t k = cardDeck.size() - 1; k > i; --k)
                path.push_back(cardDeck[k]->localPosition() - engine::Vector3(0.0f, 180.0f, 0.0f));
            path.push_back(anchor->localPosition());
            tweens.localRotate(t, anchor->localEulerAngles(), 0.4f);
            tweens.localPath(t, path, 0.45f, 10).setEase(engine::Ease::OutQuad);
            t.setLocalScale(anchor->localScale());
        } else {
            tweens.localMove(t, anchor->localPosition(), 0.25f);
            tweens.localRotate(t, anchor->localEulerAngles(), 0.25f);
            // A long hand's anchors hold smaller cards, so every value stays readable.
            tweens.scale(t, anchor->localScale(), 0.25f);
        }
        // Stored at once, not when the motion ends, so a card lifted on the way still returns to
        // its new anchor.
        card->UpdateInitTrans(*anchor);
    }
}

// Puts back every live card except `card`; a null `card` puts back the whole hand.
void CardAlignment::ResetDeck(BaseCard* card) {
    for (const auto& h : cards)
        if (BaseCard* c = h.get(); c && c != card) c->ResetMove();
}

// Lifting makes a card the last sibling; this restores its place in the drawing order from its
// index in the hand.
void CardAlignment::SetToDeckPos(BaseCard* card) {
    if (!card) return;
    const int index = GetCardIndex(card);
    if (index >= 0) card->transform().setSiblingIndex(index);
}

// Raises the card for show only: hasClicked and currentCard stay as they were. An index outside
// the hand does nothing.
void CardAlignment::SelectCardTut(int cardIdx) {
    if (cardIdx < 0 || cardIdx >= static_cast<int>(cards.size())) return;
    BaseCard* card = cards[static_cast<std::size_t>(cardIdx)].get();
    if (!card) return;
    tweens().localRotate(card->transform(), engine::Vector3(0.0f), card->speedMove);
    tweens().localMoveY(card->transform(), 160.0f, card->speedMove);
}
