// The gameplay HUD's screen template ("UI/UICGamePlay"): builds the widget tree for a phone held
// upright, wires every pressable to its operation, and lays it out from content/ui/hud.json over
// the built-in layout below (HudLayout), so a bad layout file still leaves a working screen.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine
class ScreenLayout;

/// Registers the "UI/UICGamePlay" template.
void RegisterHudTemplate(engine::World& w);
/// Builds one HUD (inactive: getting a screen does not open it).
engine::GameObject& BuildHud(engine::World& w);
/// The built-in layout, by object name.
ScreenLayout HudLayout();
