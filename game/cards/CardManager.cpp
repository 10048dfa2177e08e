/*
 * Moves cards from the pool into the hand and back. Dealing spawns each card under the hand's
 * container, gives it its value and adds it to the hand, which is laid out once at the end. A used
 * card leaves the hand at once but returns to the pool only through the callback of its closing
 * move. Taking out the last card starts the match, so a card's effect has to be applied before its
 * removal.
 */
#include "game/cards/CardManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/cards/BaseCard.h"
#include "game/cards/CardAlignment.h"
#include "game/core/MatchManager.h"
#include "game/core/PoolingSystem.h"

CardManager::CardManager(engine::GameObject& owner) : Singleton<CardManager>(owner) {}

void CardManager::SpawnCardFormData(const std::vector<CardMapData>& cards2Spawn) {
    // Copy first: the list may be the generator's, which a card could refill.
    const std::vector<CardMapData> cards = cards2Spawn;  // NOLINT(performance-unnecessary-copy-initialization)
    // Cards are only added here; one layout after the loop places them for the final hand size.
    for (const CardMapData& entry : cards) SpawnCard(entry.enumPrefab, entry.number, 0.0f);
    if (cardAlignment) cardAlignment->AlignCard(true);
    // No hand and nothing to fight: no card use would ever start the fight that clears the stage.
    if (cards.empty())
        if (MatchManager* match = MatchManager::Instance(world()); match && match->StageHasNoEnemies())
            match->StartMatch();
}

// Adds one card without laying out the hand, so a caller dealing outside SpawnCardFormData must
// call AlignCard itself. InitCard comes before ShowFace because the face shows the value it sets.
void CardManager::SpawnCard(EnumPrefab type, int initCard, float posY) {
    if (!cardAlignment) return;
    engine::GameObject* obj = PoolingSystem::Instance(world())->SpawnOnParent(type, cardAlignment->cardContainer);
    if (!obj) return;
    BaseCard* card = obj->getComponent<BaseCard>();
    if (!card) return;
    card->InitCard(initCard);
    card->ShowFace();
    cardAlignment->AddCard(card);
    card->transform().setLocalPosition(engine::Vector3(0.0f, posY, 0.0f));
}

void CardManager::RemoveCard(BaseCard* card) {
    // Cleared before the null check, so a null `card` still drops the current one.
    currentCard.reset();
    if (!card) return;
    if (cardAlignment) {
        cardAlignment->RemoveCard(card);
        cardAlignment->AlignCard(false);
    }
    // The callback may run after this method has returned, so it holds a handle and checks again
    // that the card exists. `hasClicked` is cleared before pooling so that a reused card does not
    // start out as clicked.
    engine::Handle<BaseCard> used(card);
    engine::World& w = world();
    card->OnUsedMove([used, &w]() {
        if (BaseCard* c = used.get()) {
            c->hasClicked = false;
            PoolingSystem::Instance(w)->RemoveObject(&c->gameObject());
        }
    });
    // Having no hand counts as an empty one.
    if (!cardAlignment || cardAlignment->CardEmpty()) MatchManager::Instance(w)->StartMatch();
}

void CardManager::UseCurrentCardOn(std::vector<BaseActor*> actorList) {
    BaseCard* card = currentCard.get();
    if (!card) return;
    // The effect goes first: RemoveCard may start the fight, and the units must be changed by
    // then.
    card->AffectOnActor(std::move(actorList));
    RemoveCard(card);
}
