// The window and the sprite drawing live in a module beside the executable (hexhorde-window.so):
// the window, GL, text, audio-device and drawing libraries are mapped only by a run that opens a
// window or draws sprites, never by a headless one. The module resolves the engine's and the
// game's symbols from the executable that loads it.
#pragma once

#include <memory>
#include <string>

#include "engine/app/Runtime.h"
#include "engine/app/sdl/SdlWindow.h"
#include "engine/ui/art/SpriteBook.h"

/// File name of the module, looked for in the executable's own folder only.
inline constexpr const char* kWindowModuleFile = "hexhorde-window.so";

/// The module's drawing: the game's sprite book with pictures, and a PNG writer.
struct SpriteArt {
    const engine::art::SpriteBook* book;
    /// Writes `image` as a PNG; false with `error` ("file: problem") when it cannot.
    bool (*writePng)(const engine::art::Image& image, const std::string& file, std::string& error);
};

// The module's entry points, exported unmangled.
using OpenWindowEntry = engine::RuntimeBackend* (*)(engine::World& world, const engine::WindowOptions& options,
                                                    std::string& error);
using SpriteArtEntry = const SpriteArt* (*)();
inline constexpr const char* kOpenWindowEntry = "hexhorde_open_window";
inline constexpr const char* kSpriteArtEntry = "hexhorde_sprite_art";

/// Loads the module (once) and opens the window, drawing the module's sprites unless `options`
/// names a book; none with `error` set when the module is missing or broken, or the window cannot
/// open.
std::unique_ptr<engine::RuntimeBackend> OpenWindow(engine::World& world, const engine::WindowOptions& options,
                                                   std::string& error);

/// The module's drawing (loading the module once); none with `error` set when it cannot load.
const SpriteArt* LoadSpriteArt(std::string& error);
