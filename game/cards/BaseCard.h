// The card widget in the hand: its targeting flags, value and rest pose. The card kinds derive
// from it; this base holds what the hand and the card manager use.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/core/Catalogue.h"

class BaseActor;

class BaseCard : public engine::Component {
public:
    explicit BaseCard(engine::GameObject& owner);

    void onCreate() override;  ///< first activation: local scale 1
    void onEnable() override;  ///< fully opaque again (also on reuse from the pool)

    virtual void InitCard(int number);
    virtual int ComputeCard(int input);
    virtual void AffectOnActor(std::vector<BaseActor*> actorList);

    void ResetMove();
    /// Rises to usedHeight and fades out over speedMove, then runs `action` (may be empty).
    void OnUsedMove(std::function<void()> action);
    void UpdateInitTrans(engine::Transform& anchor);

    CardType type = CardType::Multiple;
    bool singleTarget = false;
    bool canAffectEnemy = false;  ///< authored per template
    float effectRange = 1.0f;
    HasEffectOn hasEffectOn = HasEffectOn::HumanUnit;
    float canvasGroupAlpha = 1.0f;  ///< opacity of the whole card
    EnumPrefab usedCard = EnumPrefab::Prefab_Txt_UsedCard;
    int number = 0;
    bool hasClicked = false;
    engine::Vector3 initPos{0.0f};
    engine::Vector3 initRot{0.0f};
    float speedMove = 0.3f;
    float clickedHeight = 220.0f;
    float usedHeight = 300.0f;
};
