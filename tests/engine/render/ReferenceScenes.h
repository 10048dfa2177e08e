// Fixed little scenes for the reference pictures and the frame bench.
#pragma once

#include "engine/render/RenderFrame.h"

namespace engine {
class World;
}

/// The stage camera of the game at the given pixels.
engine::CameraView referenceCamera(int width, int height);
/// Ground, a box, a sphere, a cone, a torus, an outlined capsule, blob shadows and a beam.
void buildShapesScene(engine::World& world);
/// The theme, the fifteen monsters by tier, five enemy kinds, the sheep and the three bosses.
void buildLineupScene(engine::World& world);
/// A desert stage: castle, outlined and plain monsters, effects, a beam, the test tube, gold text.
void buildBattlefieldScene(engine::World& world);
/// A screen-space canvas: bar, outlined title, fills, a faded group and three button looks.
/// Needs a world whose screen is the target's size.
void buildUiScene(engine::World& world);
/// Card play at the targeting circle: the ring with its centre dot, the text label of a used
/// multiply card on the dot, a picture label beside it, and on the canvas a card at rest beside a
/// used one a little way into its fade. Needs a world whose screen is the target's size.
void buildCardPlayScene(engine::World& world);
/// The booted game's start panel at a boss level (stored level 9), its boss in the first stage.
void buildBossStartPanelScene(engine::World& world);
