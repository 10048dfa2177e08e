// Object templates of the units subsystem, registered with world.templates() under their
// EnumPrefab names: unit shells, unit models, bosses, the test tube, effects, labels and
// confetti. Units stand on kUnitLayer so the targeting circle's ground ray can skip them.
#pragma once

namespace engine {
class World;
}

constexpr int kUnitLayer = 9;

void RegisterUnitTemplates(engine::World& world);

// The parts, registered by RegisterUnitTemplates.
void RegisterShellTemplates(engine::World& world);
void RegisterModelTemplates(engine::World& world);
void RegisterBossTemplates(engine::World& world);
void RegisterEffectTemplates(engine::World& world);
