/*
 * Aims a lifted card and applies it on release. Each frame RangeControl turns the pointer into a
 * ground point and moves the circle there, while the trigger callbacks gather units into
 * `selectedActors`. On release DetectCurrentCard filters that list by the card's rules, then
 * UseCard spends the card, or ResetControl cancels and sends the hand back to rest.
 * `hasChosenCard` gates the aiming, and the card itself is read from CardManager's `currentCard`,
 * so both must be set for a card to be used.
 */
#include "game/cards/RangeController.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/cards/BaseCard.h"
#include "game/cards/CardAlignment.h"
#include "game/cards/CardManager.h"
#include "game/cards/UsedCard.h"
#include "game/core/CounterHelper.h"
#include "game/core/PoolingSystem.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/SoundManager.h"
#include "game/units/BaseActor.h"

namespace {

bool Contains(const std::vector<BaseActor*>& list, const BaseActor* actor) {
    return std::find(list.begin(), list.end(), actor) != list.end();
}

void Erase(std::vector<BaseActor*>& list, const BaseActor* actor) {
    list.erase(std::remove(list.begin(), list.end(), actor), list.end());
}

// Outline and size change as a pair; whatever drops a unit from the selection has to switch both
// off here.
void Highlight(BaseActor& actor, bool on) {
    actor.ShowOutliner(on);
    actor.ChangeSize(on);
}

void Notify(engine::World& w, const std::string& text) {
    if (GamePlayCanvas* hud = w.findObjectOfType<GamePlayCanvas>(true)) hud->ShowNotification(text);
}

}  // namespace

RangeController::RangeController(engine::GameObject& owner) : Singleton<RangeController>(owner) {}

void RangeController::onCreate() {
    Singleton<RangeController>::onCreate();
    engine::World& w = world();
    // A scene that authored none gets a plain ring, marker and unit-radius volume.
    if (!simulateCircle) simulateCircle = &w.createObject("SimulateCircle", &transform());
    if (!center) center = &w.createObject("Center", &transform()).transform();
    if (!col) {
        auto& sphere = gameObject().addComponent<engine::SphereCollider>(1.0f);
        sphere.setTrigger(true);
        col = &sphere;
    }
    // The circle, with any ring and marker created above as its children, starts at its rest
    // scale.
    transform().setLocalScale(engine::Vector3(size));
    ShowCircle(false);
}

void RangeController::onUpdate() { RangeControl(); }

// The volume is switched together with the ring, so it is enabled only while the player can see
// the circle.
void RangeController::ShowCircle(bool show) {
    if (simulateCircle) simulateCircle->setActive(show);
    if (center) center->gameObject().setActive(show);
    if (col) col->setEnabled(show);
}

engine::Vector3 RangeController::CenterPosition() const { return center ? center->position() : transform().position(); }

// Runs once per frame: with no chosen card it only hides the circle; otherwise it handles the held
// pointer, then a release, then a new press.
void RangeController::RangeControl() {
    engine::World& w = world();
    const engine::Input& input = w.input();
    if (!hasChosenCard) {
        ShowCircle(false);
        // Lifting the finger ends the grace period even when no card is chosen.
        if (!input.pointerHeld()) awaitingField_ = false;
        return;
    }
    if (input.pointerHeld()) {
        const engine::Vector2 screen = input.pointerPosition();
        screenPosition = engine::Vector3(screen.x, screen.y, 0.0f);
        if (engine::Camera* cam = engine::Camera::main(w)) {
            engine::RaycastHit hit;
            // When the ray misses the ground within 100 units, the last hit point stays in use.
            if (w.physics().raycast(cam->screenPointToRay(screen), 100.0f, layerMask, hit)) worldPosition = hit.point;
        }
        // The "Y" limits are compared with world z, and a point exactly on a limit is outside. For
        // stage 0 z must lie between -8 and 15, for stage 1 between 20 and 43.
        if (mousePosX_min < worldPosition.x && worldPosition.x < mousePosX_max && mousePosY_min < worldPosition.z &&
            worldPosition.z < mousePosY_max) {
            // The circle sits 2 units further along +z than the finger. The limits test the
            // finger's point, so in stage 0 the circle itself can reach almost z = 17.
            transform().setPosition(engine::Vector3(worldPosition.x, 0.0f, worldPosition.z + 2.0f));
            ShowCircle(true);
            awaitingField_ = false;
        } else if (awaitingField_) {
            // The finger that lifted the card is still on its way up from the hand.
            ShowCircle(false);
        } else {
            // The finger was already on the field, or no drag from the hand is pending, so being
            // outside the limits cancels the card.
            ResetControl();
        }
    }
    // A release with units selected tries to use the card; with none selected it cancels, and the
    // card stays in the hand.
    if (input.pointerReleased()) {
        if (!selectedActors.empty()) {
            DetectCurrentCard();
        } else if (CardManager::Instance(w)->currentCard) {
            ResetControl();
            Notify(w, "Drag on unit");
        }
    }
    // Each new press starts from an empty selection.
    if (input.pointerPressed()) selectedActors.clear();
    if (!input.pointerHeld()) awaitingField_ = false;
}

// Null when no card is current, when the collider belongs to no registered unit, or when an enemy
// is met by a card that may not affect enemies. Animals and bosses still pass here;
// DetectCurrentCard sorts them out on release.
BaseActor* RangeController::Candidate(engine::Collider& other) const {
    engine::World& w = world();
    BaseCard* card = CardManager::Instance(w)->currentCard.get();
    BaseActor* actor = PoolingSystem::Instance(w)->GetActorFromDict(&other);
    if (!card || !actor) return nullptr;
    if (!card->canAffectEnemy && actor->sideId == EnumPrefab::Prefab_EnemySideActor) return nullptr;
    return actor;
}

// Collects units for area cards only; single-target cards are handled in onTriggerStay, where the
// choice can change as the circle moves.
void RangeController::onTriggerEnter(engine::Collider& other) {
    BaseCard* card = CardManager::Instance(world())->currentCard.get();
    if (!card || card->singleTarget) return;
    BaseActor* actor = Candidate(other);
    if (!actor) return;
    Highlight(*actor, true);
    // A unit listed twice would take the card's effect twice.
    if (!Contains(selectedActors, actor)) selectedActors.push_back(actor);
}

// Picks the nearest candidate again on each call, so the selection follows the circle and holds at
// most one unit.
void RangeController::onTriggerStay(engine::Collider& other) {
    BaseCard* card = CardManager::Instance(world())->currentCard.get();
    if (!card || !card->singleTarget) return;
    BaseActor* actor = Candidate(other);
    if (!actor) return;
    if (!Contains(singleTargetActor, actor)) singleTargetActor.push_back(actor);
    BaseActor* nearest = FindNearestActor(singleTargetActor);
    // The touched unit is lit first; ChangeAllMaterial below then turns off every candidate but
    // the nearest, including this one if it lost.
    Highlight(*actor, true);
    selectedActors.clear();
    if (nearest) selectedActors.push_back(nearest);
    ChangeAllMaterial(singleTargetActor, false, nearest);
}

// Looks the unit up directly rather than through Candidate, so it is dropped and unlit even if the
// current card has gone or would not accept it.
void RangeController::onTriggerExit(engine::Collider& other) {
    BaseActor* actor = PoolingSystem::Instance(world())->GetActorFromDict(&other);
    if (!actor) return;
    Highlight(*actor, false);
    Erase(selectedActors, actor);
    Erase(singleTargetActor, actor);
}

BaseActor* RangeController::FindNearestActor(const std::vector<BaseActor*>& actorCandidate) const {
    const engine::Vector3 from = CenterPosition();
    BaseActor* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (BaseActor* actor : actorCandidate) {
        if (!actor) continue;
        // Squared distances order the units just as real ones do, without a square root.
        const float d = engine::sqrDistance(from, actor->transform().position());
        if (d < bestDistance) {
            bestDistance = d;
            best = actor;
        }
    }
    return best;
}

// Takes the nearest unit and erases it, up to k times. Distances 3, 1, 2 with k = 2 return the
// units at 1 and 2, and the one at 3 loses its highlight. A k of zero or less returns nothing and
// unlights the whole list.
std::vector<BaseActor*> RangeController::FindKNearestActor(std::vector<BaseActor*>& actorCandidate, int k) {
    std::vector<BaseActor*> result;
    for (int i = 0; i < k; ++i) {
        BaseActor* n = FindNearestActor(actorCandidate);
        // Once the list has run out, the remaining passes do nothing, so k may exceed its size.
        if (!n || Contains(result, n)) continue;
        result.push_back(n);
        Erase(actorCandidate, n);
    }
    for (BaseActor* rest : actorCandidate)
        if (rest) Highlight(*rest, false);
    return result;
}

void RangeController::ChangeAllMaterial(const std::vector<BaseActor*>& actorList, bool enable, BaseActor* actor) {
    for (BaseActor* a : actorList)
        if (a && a != actor) Highlight(*a, enable);
}

void RangeController::DetectCurrentCard() {
    engine::World& w = world();
    BaseCard* card = CardManager::Instance(w)->currentCard.get();
    if (!card) return;
    // The loops below erase from `selectedActors`, so they walk a copy.
    const std::vector<BaseActor*> copy = selectedActors;
    if (card->hasEffectOn == HasEffectOn::HumanUnit) {
        for (BaseActor* actor : copy) {
            if (actor && actor->isAnimal) {
                Highlight(*actor, false);
                Erase(selectedActors, actor);
            }
        }
        // Only animals were under the circle: the card is not spent and goes back to the hand.
        if (selectedActors.empty()) {
            ResetControl();
            Notify(w, "Drag on human unit");
            return;
        }
        if (card->type == CardType::Transform) {
            // FindKNearestActor removes what it picks from its argument, so it works on a separate
            // list. With `number` 2 and five humans selected, the two nearest the centre remain.
            std::vector<BaseActor*> candidates = selectedActors;
            selectedActors = FindKNearestActor(candidates, card->number);
        }
    } else {
        // Cards for any kind of unit keep the animals but leave out bosses.
        for (BaseActor* actor : copy) {
            if (actor && IsBoss(actor->id)) {
                Highlight(*actor, false);
                Erase(selectedActors, actor);
            }
        }
    }
    UseCard();
}

// Spends the card: label, effect, removal, then the aiming state. The effect must come before
// RemoveCard, which clears `currentCard` and starts the match if the hand is now empty.
void RangeController::UseCard() {
    engine::World& w = world();
    CardManager* manager = CardManager::Instance(w);
    BaseCard* card = manager->currentCard.get();
    if (!card) return;
    PoolingSystem* pool = PoolingSystem::Instance(w);
    // The pool shifts 0.5 back on -z; this lands the label on the centre marker.
    engine::GameObject* label =
        pool->SpawnOnNewPooling(card->usedCard, CenterPosition() + engine::Vector3(0.0f, 0.0f, 0.5f));
    if (label) {
        if (UsedCard* used = label->getComponent<UsedCard>()) card->SetupUseCard(*used);
    }
    card->AffectOnActor(selectedActors);
    manager->RemoveCard(card);
    // RangeControl hides the circle on its next run once this is false.
    hasChosenCard = false;
    selectedActors.clear();
    if (label) {
        // The label is returned later from a queued action, so a handle is kept and checked again
        // at that point.
        engine::Handle<engine::GameObject> h(label);
        CounterHelper::Instance(w)->QueueAction(
            0.55f,
            [h, &w]() {
                if (engine::GameObject* obj = h.get()) PoolingSystem::Instance(w)->RemoveObject(obj);
            },
            1);
    }
}

void RangeController::ResetControl() {
    engine::World& w = world();
    awaitingField_ = false;
    SoundManager* sound = SoundManager::Instance(w);
    sound->PlaySound(sound->Card_Use_Fail);
    ShowCircle(false);
    // Stops the aiming, so the next frame takes the idle branch of RangeControl.
    hasChosenCard = false;
    if (CardAlignment* hand = CardManager::Instance(w)->cardAlignment) hand->ResetDeck(nullptr);
    ChangeAllMaterial(selectedActors, false, nullptr);
    transform().setLocalScale(engine::Vector3(size));
}

// Changes only the current scale; `size` keeps the rest value that ResetSize and ResetControl go
// back to.
void RangeController::SetSize(float newSize) { transform().setLocalScale(engine::Vector3(newSize)); }

void RangeController::ResetSize() { transform().setLocalScale(engine::Vector3(size)); }
