/*
 * Collects the world into `frame`, renders it, paints the canvases over it on the same target and
 * stores both draw-call counts in the world's state.
 */
#include "engine/ui/gl/WorldPicture.h"

#include <optional>

#include "engine/render/SceneView.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/gl/UiPainter.h"

namespace engine {

void drawWorldPicture(World& world, GlRenderer& renderer, UiPainter& ui, RenderFrame& frame, int width, int height) {
    const std::optional<CameraView> view = mainCameraView(world, width, height);
    collectFrame(
        world, view ? *view : makeCameraView({0, 0, -10}, Quaternion(1, 0, 0, 0), 60.0f, 0.3f, 1000.0f, width, height),
        frame);
    // Without a camera the fixed view only keeps collectFrame() working; emptying both lists keeps
    // its objects out of the picture.
    if (!view) {
        frame.opaque.clear();
        frame.transparent.clear();
    }
    renderer.render(frame);
    renderer.drawOnTarget([&] { ui.draw(world, width, height, view); });  // health bars need the view
    DrawStats& stats = world.state<DrawStats>();
    stats.sceneDrawCalls = renderer.lastDrawCalls();
    stats.canvasDrawCalls = ui.lastDrawCalls();
}

}  // namespace engine
