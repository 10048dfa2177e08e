// The gameplay HUD's screen template ("UI/UICGamePlay"): builds the widget tree for a phone held
// upright and wires every pressable to its operation; content/ui/hud.json alone says where each
// widget sits and what it shows.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

/// Registers the "UI/UICGamePlay" template.
void RegisterHudTemplate(engine::World& w);
/// Builds one HUD (inactive: getting a screen does not open it).
engine::GameObject& BuildHud(engine::World& w);
