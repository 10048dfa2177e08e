#include "game/ui/EffectGold.h"

#include "engine/scene/Transform.h"

EffectGold::EffectGold(engine::GameObject& owner) : engine::Component(owner) {}

void EffectGold::onEnable() {
    if (txtTrans) txtTrans->setLocalPosition(engine::Vector3(0.0f));
    alpha = 1.0f;
}

void EffectGold::Init(int gold) { goldTxt = "+" + std::to_string(gold) + "$"; }
