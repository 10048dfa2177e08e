// The view a world is drawn from: its main camera (the first active camera tagged
// "MainCamera") at the render target's pixels.
#pragma once

#include <optional>

#include "engine/render/RenderFrame.h"

namespace engine {

class World;

/// None when the world has no main camera (the window then shows only the sky).
std::optional<CameraView> mainCameraView(const World& world, int width, int height);

}  // namespace engine
