// The templates of the win screen ("UI/UICVictory"), the fail screen ("UI/UICFail") and the
// loading screen ("UI/UICLoading"): the objects and their wiring are built here, their placement
// and looks come from content/ui/{win,fail,loading}.json alone (the win screen's dial and needle,
// whose geometry follows the reward rule, excepted).
#pragma once

#include <string>

namespace engine {
class World;
}

void RegisterEndScreenTemplates(engine::World& world);

/// Degrees the win screen's needle is drawn off its arrow's own zero: with it the swing, which
/// reads 27° down to -122° on the arrow, sweeps the dial's arc from left to right over the top.
constexpr float kDialNeedleOffset = 145.0f;
