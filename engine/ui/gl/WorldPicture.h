// One frame of the world drawn into the GL renderer's target: the 3D picture through the main
// camera (nothing 3D without one), then every canvas over it, and the frame's draw-call counts.
// Shared by the window backends; each then shows the target its own way.
#pragma once

#include "engine/render/RenderFrame.h"

namespace engine {

class World;
class GlRenderer;
class UiPainter;

/// `frame` is reused from frame to frame so its lists keep their capacity.
void drawWorldPicture(World& world, GlRenderer& renderer, UiPainter& ui, RenderFrame& frame, int width, int height);

}  // namespace engine
