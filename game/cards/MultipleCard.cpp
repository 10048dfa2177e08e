/*
 * Multiplies units by handing the selection to the shared CloneEach, and keeps the "x" text for
 * the face and the label in step with `number`.
 */
#include "game/cards/MultipleCard.h"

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

MultipleCard::MultipleCard(engine::GameObject& owner) : BaseCard(owner) {}

void MultipleCard::onCreate() {
    BaseCard::onCreate();
    type = CardType::Multiple;
    effectRange = 2.5f;
    // Lets the card take animals; RangeController removes bosses from the selection for this
    // setting.
    hasEffectOn = HasEffectOn::Unit;
    singleTarget = false;
    numText = CardFaceText(CardType::Multiple, number);
}

// FaceText returns the stored `numText`, so the text must be rebuilt whenever `number` changes.
void MultipleCard::InitCard(int n) {
    number = n;
    numText = CardFaceText(CardType::Multiple, number);
}

// Counts the units to add, not the total: input 1 with number 3 gives 2, which together with the
// unit already there makes three.
int MultipleCard::ComputeCard(int input) { return input * number - 1; }

void MultipleCard::SetupUseCard(UsedCard& usedCard) { usedCard.SetupCard(numText, "", ""); }

void MultipleCard::AffectOnActor(std::vector<BaseActor*> actorList) { CloneEach(actorList); }
