// The window backend: a portrait SDL2 window (about 9 : 19.5 of the display, resizable, letterboxed,
// high-DPI aware) with an OpenGL ES 3.0 context. Each frame it feeds the pointer and back key
// into the world, turns window events into pause/focus/quit/resize, and draws the 3D scene and
// the canvases at the render resolution: the window's drawable pixels, at most 1280 high
// (aspect kept), unless the game sets a resolution. F12 writes a screenshot.
#pragma once

#include <memory>
#include <string>

#include "engine/app/Runtime.h"

namespace engine {

namespace art {
class SpriteBook;
}

/// Off by default: under a software rasteriser four samples cost about half the frame, and the
/// outlines and flat-shaded faces stay readable without them.
inline constexpr int kDefaultMultisampling = 0;

struct WindowOptions {
    std::string screenshotPath;           ///< write one PNG here after `screenshotAfterSeconds`, then quit
    double screenshotAfterSeconds = 0.0;  ///< seconds of frame time. [Limit: >= 0]
    std::string title = "Hexhorde";
    const art::SpriteBook* sprites = nullptr;  ///< the pictures of sprites; kept alive by the caller
    /// Samples per pixel of the 3D picture; 0 or 1 = off. [Limit: 0..4]
    int multisampling = kDefaultMultisampling;
};

/// Opens the window; none with `error` set when there is no display or GL ES 3 context.
std::unique_ptr<RuntimeBackend> createWindowBackend(World& world, const WindowOptions& options, std::string& error);

}  // namespace engine
