/*
 * Keeps the boss's target list current from trigger callbacks: staying adds a living player unit
 * once and drops it when dead, leaving drops it either way. Other colliders are ignored.
 */
#include "game/units/BrontleRange.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "game/units/BrontleBoss.h"
#include "game/units/UnitServices.h"

BrontleRange::BrontleRange(engine::GameObject& owner) : engine::Component(owner) {}

void BrontleRange::onTriggerStay(engine::Collider& other) {
    if (!boss) return;
    BaseActor* unit = units::Pool(world()).GetActorFromDict(&other);
    if (!unit || unit->sideId != EnumPrefab::Prefab_PlayerSideActor) return;
    auto& targets = boss->targets;
    // The lookup prevents duplicates; stay callbacks repeat, and HitTarget strikes once per entry,
    // so a unit listed twice would take double damage.
    auto it = std::find(targets.begin(), targets.end(), unit);
    if (unit->IsDead()) {
        if (it != targets.end()) targets.erase(it);
    } else if (it == targets.end()) {
        targets.emplace_back(unit);
    }
}

void BrontleRange::onTriggerExit(engine::Collider& other) {
    if (!boss) return;
    BaseActor* unit = units::Pool(world()).GetActorFromDict(&other);
    if (!unit || unit->sideId != EnumPrefab::Prefab_PlayerSideActor) return;
    auto& targets = boss->targets;
    targets.erase(std::remove(targets.begin(), targets.end(), unit), targets.end());
}
