// The browser's window backend: one canvas filling the page, its backing store the canvas's CSS
// size times the device pixel ratio, a WebGL 2 context drawn by the shared GL renderer and canvas
// painter, the portrait letterbox for any page shape. Touches (and a desktop's mouse) are the
// pointer, Escape and the browser's back action the back key; the page being hidden pauses the
// game (so it saves) and being shown resumes it. Frame time is real time, as in a desktop window.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/app/Runtime.h"

namespace engine {

namespace art {
class SpriteBook;
}

struct WebWindowOptions {
    std::string canvas = "#canvas";  ///< CSS selector of the page's canvas
    std::string regularFont = "/content/fonts/DejaVuSans.ttf";
    std::string boldFont = "/content/fonts/DejaVuSans-Bold.ttf";
    const art::SpriteBook* sprites = nullptr;  ///< the pictures of sprites; kept alive by the caller
};

/// The page backend's own calls beyond a RuntimeBackend's.
class WebWindowBackend : public RuntimeBackend {
  public:
    /// Where events go that cannot wait for the next frame: a hidden page gets no frames until it
    /// is shown again, so its pause must reach the game at once (the runtime's deliverNow).
    /// Without a sink they wait for the next frame like the others.
    virtual void setImmediateEvents(std::function<void(const BackendEvent&)> sink) = 0;
};

/// Creates the WebGL 2 context on the canvas and installs the Web Audio backend; none with
/// `error` set when the browser has no WebGL 2 or the renderer cannot be built.
std::unique_ptr<WebWindowBackend> createWebWindowBackend(World& world, const WebWindowOptions& options,
                                                         std::string& error);

}  // namespace engine
