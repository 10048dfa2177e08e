// The hand: the ordered cards and their layout on authored anchor sets (one per hand size 1..8).
#pragma once

#include <vector>

#include "engine/scene/Component.h"

class BaseCard;

class CardAlignment : public engine::Component {
  public:
    explicit CardAlignment(engine::GameObject& owner);

    void AddCard(BaseCard* card);
    void RemoveCard(BaseCard* card);
    /// Returns every card of the hand to the pool, then empties it.
    void ClearCard();
    bool CardEmpty() const;
    /// Index in the hand, or -1.
    int GetCardIndex(BaseCard* card) const;
    /// Lays the hand out on the anchors of its size (nothing for 0 or more than 8 cards).
    void AlignCard(bool isStart);
    void HandDecking(const std::vector<engine::Transform*>& cardDeck, bool doAnimStart);
    /// Every card but `card` (null excepts none) back to rest.
    void ResetDeck(BaseCard* card);
    void SetToDeckPos(BaseCard* card);
    void SelectCardTut(int cardIdx);
    /// The anchor set for a hand of `count` cards, or null.
    const std::vector<engine::Transform*>* AnchorsFor(int count) const;

    engine::Transform* cardContainer = nullptr;
    engine::Transform* spawnPoint = nullptr;
    engine::Transform* controlPoint = nullptr;
    std::vector<engine::Handle<BaseCard>> cards;
    std::vector<engine::Transform*> cards_8, cards_7, cards_6, cards_5, cards_4, cards_3, cards_2, card_1;
};
