// The entry point of hexhorde-window.so, the module that holds the window backend and the
// device libraries it links (see app/WindowModule.h).
#include <string>

#include "engine/app/sdl/SdlWindow.h"

extern "C" __attribute__((visibility("default"))) engine::RuntimeBackend* hexhorde_open_window(
    engine::World& world, const engine::WindowOptions& options, std::string& error) {
    return engine::createWindowBackend(world, options, error).release();
}
