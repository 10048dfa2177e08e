#include "game/units/ModelSetup.h"

#include "game/units/BaseActor.h"

ModelSetup::ModelSetup(engine::GameObject& owner) : engine::Component(owner) {
    registerOperation("AttackForRanger", [this] { AttackForRanger(); });
}

void ModelSetup::AttackForRanger() {
    if (BaseActor* wearer = owner.get()) wearer->SpawnWeapon();
}
