// The window lives in a module beside the executable (hexhorde-window.so): the window, GL, text
// and audio-device libraries are mapped only by a run that opens a window, never by a headless
// one. The module resolves the engine's symbols from the executable that loads it.
#pragma once

#include <memory>
#include <string>

#include "engine/app/Runtime.h"
#include "engine/app/sdl/SdlWindow.h"

/// File name of the module, looked for in the executable's own folder only.
inline constexpr const char* kWindowModuleFile = "hexhorde-window.so";
/// The module's entry point: engine::createWindowBackend, exported unmangled.
inline constexpr const char* kWindowModuleEntry = "hexhorde_open_window";

/// Loads the module (once) and opens the window; none with `error` set when the module is
/// missing or broken, or the window cannot open.
std::unique_ptr<engine::RuntimeBackend> OpenWindow(engine::World& world, const engine::WindowOptions& options,
                                                   std::string& error);
