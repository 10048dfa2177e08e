/*
 * Adds copies of one chosen unit, by setting single targeting and a count and leaving the spawning
 * to BaseCard::CloneEach, which asks ComputeCard how many to make.
 */
#include "game/cards/AddCard.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/cards/CardFace.h"
#include "game/cards/CardManager.h"
#include "game/cards/RangeController.h"
#include "game/cards/UsedCard.h"
#include "game/core/CounterHelper.h"
#include "game/core/PoolingSystem.h"
#include "game/ui/SoundManager.h"
#include "game/units/ActorSpawner.h"
#include "game/units/BaseActor.h"

AddCard::AddCard(engine::GameObject& owner) : BaseCard(owner) {}

void AddCard::onCreate() {
    BaseCard::onCreate();
    type = CardType::Add;
    effectRange = 2.0f;
    hasEffectOn = HasEffectOn::Unit;
    singleTarget = true;
    numText = CardFaceText(CardType::Add, number);
}

// FaceText() returns the stored text, so it has to be rebuilt whenever `number` changes.
void AddCard::InitCard(int n) {
    number = n;
    numText = CardFaceText(CardType::Add, number);
}

// CloneEach passes 1, so a +5 card gives 1 + 5 - 1 = 5 new units beside the original.
int AddCard::ComputeCard(int input) { return input + number - 1; }

void AddCard::SetupUseCard(UsedCard& usedCard) { usedCard.SetupCard(numText, "", ""); }

void AddCard::AffectOnActor(std::vector<BaseActor*> actorList) { CloneEach(actorList); }
