// The templates of the win screen ("UI/UICVictory"), the fail screen ("UI/UICFail") and the
// loading screen ("UI/UICLoading"): the objects and their wiring are built here, their placement
// and looks come from content/ui/{win,fail,loading}.json over the built-in layout below.
#pragma once

#include <string>

namespace engine {
class World;
}
class ScreenLayout;

void RegisterEndScreenTemplates(engine::World& world);

/// The built-in layouts, as the files override them (tests compare the two).
ScreenLayout WinLayout();
ScreenLayout FailLayout();
ScreenLayout LoadingLayout();

/// Degrees the win screen's needle is drawn off its arrow's own zero: with it the swing, which
/// reads 27° down to -122° on the arrow, sweeps the dial's arc from left to right over the top.
constexpr float kDialNeedleOffset = 145.0f;
