#include "app/WindowModule.h"

#include <dlfcn.h>

#include <filesystem>

#include "engine/app/ContentPath.h"

namespace {

using OpenWindowFn = engine::RuntimeBackend* (*)(engine::World&, const engine::WindowOptions&, std::string&);

/// The entry point, or none with `error` naming the module file and the loader's complaint.
OpenWindowFn LoadEntry(std::string& error) {
    const std::filesystem::path exe = engine::currentExecutable();
    if (exe.empty()) {
        error = std::string("the window module ") + kWindowModuleFile +
                " cannot be found: the executable's own path is unknown";
        return nullptr;
    }
    // Beside the executable only, by absolute path: no library search path picks another file.
    const std::string file = (exe.parent_path() / kWindowModuleFile).string();
    // Kept loaded for the whole process: the backend's code lives in it.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        error = "the window module " + file + " cannot be loaded: " + (why ? why : "unknown reason");
        return nullptr;
    }
    void* entry = dlsym(module, kWindowModuleEntry);
    if (!entry) {
        error = "the window module " + file + " has no entry point " + kWindowModuleEntry;
        return nullptr;
    }
    return reinterpret_cast<OpenWindowFn>(entry);
}

}  // namespace

std::unique_ptr<engine::RuntimeBackend> OpenWindow(engine::World& world, const engine::WindowOptions& options,
                                                   std::string& error) {
    static std::string loadError;
    static const OpenWindowFn entry = LoadEntry(loadError);
    if (!entry) {
        error = loadError;
        return nullptr;
    }
    return std::unique_ptr<engine::RuntimeBackend>(entry(world, options, error));
}
