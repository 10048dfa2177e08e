/*
 * Restarts a reused gold label: enabling resets position and opacity before playing the clip,
 * while Init changes only the text.
 */
#include "game/ui/EffectGold.h"

#include <string>

#include "engine/anim/LegacyAnimation.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Transform.h"

EffectGold::EffectGold(engine::GameObject& owner) : engine::Component(owner) {}

void EffectGold::onEnable() {
    if (txtTrans) txtTrans->setLocalPosition(engine::Vector3(0.0f));
    if (goldTxt) goldTxt->colour.a = 1.0f;
    if (anim) anim->play(kRiseClip);
}

void EffectGold::Init(int gold) {
    if (goldTxt) goldTxt->text = "+" + std::to_string(gold) + "$";
}
