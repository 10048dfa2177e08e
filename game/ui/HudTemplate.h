// The gameplay HUD's screen template ("UI/UICGamePlay"): builds the widget tree for a phone held
// upright and wires every pressable to its operation; content/ui/hud.json alone says where each
// widget sits and what it shows.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

/// How a fanned hand of `count` cards (1..8) is laid out: the gap between neighbouring anchors in
/// canvas units and the cards' scale. The fan spreads as wide as the 1080-unit canvas allows with a
/// margin, and cards shrink only where a full-size fan would run off the edges or a neighbour would
/// cover the value printed in a card's middle.
struct HandFan {
    float step = 0.0f;
    float scale = 1.0f;
};
HandFan HandFanFor(int count);
/// Each card of the fan turns this many degrees more than its inner neighbour.
inline constexpr float kFanDegrees = 3.0f;

/// Registers the "UI/UICGamePlay" template.
void RegisterHudTemplate(engine::World& w);
/// Builds one HUD (inactive: getting a screen does not open it).
engine::GameObject& BuildHud(engine::World& w);
