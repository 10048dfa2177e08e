// Builders of the core's object templates: the six cards, the three scenery themes, the castle
// and the screens ("UI/<screen>"). Units, models, bosses, effects and labels come from the units'
// own builders.
#pragma once

namespace engine {
class World;
}

void RegisterCoreTemplates(engine::World& world);
