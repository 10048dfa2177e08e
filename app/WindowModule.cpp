#include "app/WindowModule.h"

#include <dlfcn.h>

#include <filesystem>

#include "engine/app/ContentPath.h"

namespace {

/// The module, or none with `error` naming its file and the loader's complaint.
void* LoadModule(std::string& error) {
    const std::filesystem::path exe = engine::currentExecutable();
    if (exe.empty()) {
        error = std::string("the window module ") + kWindowModuleFile +
                " cannot be found: the executable's own path is unknown";
        return nullptr;
    }
    // Beside the executable only, by absolute path: no library search path picks another file.
    const std::string file = (exe.parent_path() / kWindowModuleFile).string();
    // Every symbol resolved now, so a module from another build fails here and not mid-game;
    // never closed, since the backends' code lives in it.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        error = "the window module " + file + " cannot be loaded: " + (why ? why : "unknown reason");
    }
    return module;
}

/// The entry point `name` of the module, loaded once per process.
void* Entry(const char* name, std::string& error) {
    static std::string loadError;
    static void* const module = LoadModule(loadError);
    if (!module) {
        error = loadError;
        return nullptr;
    }
    void* entry = dlsym(module, name);
    if (!entry) error = std::string("the window module ") + kWindowModuleFile + " has no entry point " + name;
    return entry;
}

}  // namespace

std::unique_ptr<engine::RuntimeBackend> OpenWindow(engine::World& world, const engine::WindowOptions& options,
                                                   std::string& error) {
    const auto open = reinterpret_cast<OpenWindowEntry>(Entry(kOpenWindowEntry, error));
    if (!open) return nullptr;
    return std::unique_ptr<engine::RuntimeBackend>(open(world, options, error));
}

const SpriteArt* LoadSpriteArt(std::string& error) {
    const auto art = reinterpret_cast<SpriteArtEntry>(Entry(kSpriteArtEntry, error));
    return art ? art() : nullptr;
}
