/*
 * Drives a hand card through its life: lifted, then used on a selection or put back. OnClickedMove
 * is the hub, and `hasClicked` tells it which half of the toggle it is in. It shares state with
 * two others: CardManager's currentCard names the lifted card, and RangeController holds the
 * circle and the units under it. The motions return to initPos and initRot, so UpdateInitTrans
 * must have stored the card's anchor before the card is put back.
 */
#include "game/cards/BaseCard.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/cards/CardAlignment.h"
#include "game/cards/CardFace.h"
#include "game/cards/CardManager.h"
#include "game/cards/RangeController.h"
#include "game/core/PoolingSystem.h"
#include "game/ui/SoundManager.h"
#include "game/units/ActorSpawner.h"
#include "game/units/BaseActor.h"

BaseCard::BaseCard(engine::GameObject& owner) : engine::Component(owner) {}

void BaseCard::onCreate() { transform().setLocalScale(engine::kVectorOne); }

// OnUsedMove leaves the group at alpha 0, so a reused card would stay invisible without this.
void BaseCard::onEnable() {
    if (canvasGroup) canvasGroup->setAlpha(1.0f);
}

void BaseCard::onBeginDrag(engine::PointerEventData& /*event*/) { OnClickedMove(); }

void BaseCard::onDrag(engine::PointerEventData& /*event*/) {}

void BaseCard::InitCard(int /*number*/) {}

void BaseCard::ShowFace() {
    if (auto* picture = gameObject().getComponent<engine::Image>()) {
        // Works on a copy of the sprite and changes just its name, which keeps the sprite's other
        // settings.
        engine::Sprite face = picture->sprite();
        face.name = img;
        picture->setSprite(face);
    }
    for (engine::Transform* child : transform().children())
        if (child->gameObject().name() == "Value")
            if (auto* label = child->gameObject().getComponent<engine::Text>()) {
                const std::string value = FaceText();
                label->setText(value);
                // The size follows from both the text and the label's width, so it is worked out
                // again with each new value.
                label->setFontSize(CardValueFontSize(value, label->rectTransform().sizeDelta().x));
            }
}

int BaseCard::ComputeCard(int /*input*/) { return 0; }

// By value on purpose: a card may change the selection it was handed while it acts.
void BaseCard::AffectOnActor(std::vector<BaseActor*> /*actorList*/) {}  // NOLINT(performance-unnecessary-value-param)

// First call lifts the card. A second call uses it when the circle holds units, and otherwise puts
// it back with the fail sound.
void BaseCard::OnClickedMove() {
    engine::World& w = world();
    engine::Tweens& tweens = this->tweens();
    RangeController* range = RangeController::Instance(w);
    CardManager* manager = CardManager::Instance(w);
    if (!hasClicked) {
        PlaySfx(&SoundManager::UI_Click);
        tweens.localRotate(transform(), engine::Vector3(0.0f), speedMove);
        // The circle goes live only once the card has risen.
        engine::Handle<RangeController> circle(range);
        // The handle guards against the range controller being gone when the rise ends.
        tweens.localMoveY(transform(), clickedHeight, speedMove).onComplete([circle]() {
            if (RangeController* r = circle.get()) r->hasChosenCard = true;
        });
        hasClicked = true;
        transform().setAsLastSibling();
        manager->currentCard = this;
        // Reached with the pointer down when a drag did the lifting; the range controller is told,
        // as the same touch is still going on.
        if (w.input().pointerHeld()) range->CardLiftedByDrag();
        if (manager->cardAlignment) manager->cardAlignment->ResetDeck(this);
        range->transform().setLocalScale(engine::Vector3(effectRange));
        return;
    }
    // The card is not lowered here: with units selected, the range controller takes over and the
    // card stays marked as lifted.
    if (!range->selectedActors.empty()) {
        range->DetectCurrentCard();
        return;
    }
    PlaySfx(&SoundManager::Card_Use_Fail);
    tweens.localRotate(transform(), initRot, speedMove);
    tweens.localMoveY(transform(), initPos.y, speedMove);
    hasClicked = false;
    // Cleared along with hasClicked, so that no card counts as lifted once this one is back in the
    // hand.
    manager->currentCard.reset();
    if (manager->cardAlignment) manager->cardAlignment->SetToDeckPos(this);
    range->ResetControl();
}

// Lowers the card without touching currentCard or the circle. ResetDeck calls this on the other
// cards while a new one is being lifted, and clearing currentCard here would lose that new card.
void BaseCard::ResetMove() {
    engine::Tweens& tweens = this->tweens();
    tweens.localRotate(transform(), initRot, speedMove);
    tweens.localMoveY(transform(), initPos.y, speedMove);
    hasClicked = false;
    if (CardAlignment* hand = CardManager::Instance(world())->cardAlignment) hand->SetToDeckPos(this);
}

// The rise and the fade run side by side for speedMove seconds, and `action` hangs on the end of
// the fade. Without a canvas group the fade runs from 0 to 0, and the action still follows it.
void BaseCard::OnUsedMove(std::function<void()> action) {
    PlaySfx(&SoundManager::UI_Click);
    engine::Tweens& tweens = this->tweens();
    tweens.localMoveY(transform(), usedHeight, speedMove);
    engine::Handle<engine::CanvasGroup> group(canvasGroup);
    tweens
        .tweenFloat(
            this, [group]() { return group ? group->alpha() : 0.0f; },
            [group](float a) {
                if (engine::CanvasGroup* g = group.get()) g->setAlpha(a);
            },
            0.0f, speedMove)
        .onComplete([action = std::move(action)]() {
            if (action) action();
        });
}

// Leaves hasClicked false, so the next click still lifts the card.
void BaseCard::OnShowTut() {
    engine::Tweens& tweens = this->tweens();
    tweens.localRotate(transform(), engine::Vector3(0.0f), speedMove);
    tweens.localMoveY(transform(), tutHeight, speedMove);
}

// Needed each time the card gets another anchor, or it would go back to its old place.
void BaseCard::UpdateInitTrans(engine::Transform& anchor) {
    initPos = anchor.localPosition();
    initRot = anchor.localEulerAngles();
}

void BaseCard::Release(BaseActor& actor) {
    actor.ShowOutliner(false);
    actor.ChangeSize(false);
}

void BaseCard::CloneEach(const std::vector<BaseActor*>& actorList) {
    engine::World& w = world();
    for (BaseActor* actor : actorList) {
        if (!actor) continue;
        Release(*actor);
        // Looked up afresh for each unit; when no card is current, this card's own count is used.
        BaseCard* current = CardManager::Instance(w)->currentCard.get();
        // Each unit is counted by itself, hence the input of 1.
        const int count = current ? current->ComputeCard(1) : ComputeCard(1);
        ActorSpawner::Instance(w)->SpawnPlayerSideActor(actor, count, actor->transform().position());
        ShowAffected(*actor);
    }
}

void BaseCard::ShowAffected(BaseActor& actor) {
    engine::World& w = world();
    ActorSpawner::Instance(w)->ShowZoomEffect(&actor.transform(), 0.15f, 0.1f);
    PoolingSystem::Instance(w)->ShowEffect(EnumPrefab::Prefab_HitEffect,
                                           actor.transform().position() + engine::Vector3(0.0f, 1.0f, 0.0f), 0.75f);
}

// Takes a pointer to a SoundManager field, so callers name a clip without fetching the manager
// themselves.
void BaseCard::PlaySfx(SoundInfor SoundManager::*clip) {
    SoundManager* sound = SoundManager::Instance(world());
    sound->PlaySound(sound->*clip);
}
