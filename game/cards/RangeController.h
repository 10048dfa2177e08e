// The targeting circle: while a lifted card is chosen it follows the finger's ground point inside
// the stage's bounds, highlights the units in its trigger volume and, on release, applies the
// card to them. The drag limits move 28 along +z per stage. Scene singleton.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "game/framework/Singleton.h"

class BaseActor;
namespace engine {
class Collider;
}

class RangeController : public Singleton<RangeController> {
  public:
    explicit RangeController(engine::GameObject& owner);

    void onCreate() override;  ///< ring, centre and trigger volume start hidden/off
    void onUpdate() override;  ///< RangeControl
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    void RangeControl();
    /// Filters the selection by the current card's rules, then uses it (or cancels).
    void DetectCurrentCard();
    void UseCard();
    /// Cancels the aiming: fail sound, circle off, every card back to rest, highlights off.
    void ResetControl();
    /// A card was lifted by a drag that is still held: until that finger first reaches the
    /// field, holding it outside the bounds (still over the hand) waits instead of cancelling.
    void CardLiftedByDrag() { awaitingField_ = true; }
    void SetSize(float newSize);
    void ResetSize();

    /// z interval of `stage`: (-8 + 28 stage, 15 + 28 stage); x never changes.
    void NextStageLimit(int stage) {
        mousePosY_min = -8.0f + 28.0f * static_cast<float>(stage);
        mousePosY_max = 15.0f + 28.0f * static_cast<float>(stage);
    }

    /// Nearest to the centre marker (ties keep the earlier); null for an empty list.
    BaseActor* FindNearestActor(const std::vector<BaseActor*>& actorCandidate) const;
    /// The k nearest, nearest first; removes them from `actorCandidate` and un-highlights the rest.
    std::vector<BaseActor*> FindKNearestActor(std::vector<BaseActor*>& actorCandidate, int k);
    /// Highlight on/off for every unit of the list except `actor` (null excepts none).
    void ChangeAllMaterial(const std::vector<BaseActor*>& actorList, bool enable, BaseActor* actor);

    bool hasChosenCard = false;
    engine::Transform* center = nullptr;           ///< centre marker; distances are measured from it
    float size = 1.5f;                             ///< rest scale of the circle
    engine::GameObject* simulateCircle = nullptr;  ///< the visible ring
    engine::Collider* col = nullptr;               ///< the trigger volume
    engine::Vector3 screenPosition{0.0f};
    engine::Vector3 worldPosition{0.0f};  ///< last ground point under the finger
    std::uint32_t layerMask = 1u << 8;    ///< layers the pointer ray may hit (the ground, layer 8)
    float mousePosX_min = -6.0f;
    float mousePosX_max = 6.0f;
    float mousePosY_min = -8.0f;
    float mousePosY_max = 15.0f;
    std::vector<BaseActor*> selectedActors;     ///< in the order units were added; owns nothing
    std::vector<BaseActor*> singleTargetActor;  ///< candidates seen by a single-target card

  private:
    /// The unit behind `other` that the current card may take, or null.
    BaseActor* Candidate(engine::Collider& other) const;
    void ShowCircle(bool show);
    engine::Vector3 CenterPosition() const;

    bool awaitingField_ = false;
};
