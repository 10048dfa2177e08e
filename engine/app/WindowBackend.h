// The window backend's entry point. It is implemented under engine/*/sdl (the engine_sdl
// library), which only the game executable links; the executable calls it only when built
// with a window (HEXHORDE_HAS_WINDOW). The browser build implements it under engine/*/web.
#pragma once

#include <memory>
#include <string>

#include "engine/app/Runtime.h"

namespace engine {

/// Opens the portrait window and its devices for `world`; none with `error` set when there is
/// no display or the device refuses.
std::unique_ptr<RuntimeBackend> createWindowBackend(World& world, std::string& error);

}  // namespace engine
