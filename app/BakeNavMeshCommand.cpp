// The navmesh bake: the gameplay scene is built headless with no baked mesh to load, so Recast
// runs on exactly the ground and settings a run uses, and that mesh is written out.
#include "app/BakeNavMeshCommand.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/ContentLocation.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldSystems.h"
#include "game/Game.h"
#include "game/core/Catalogue.h"

namespace {

constexpr const char* kUsage =
    "Usage: hexhorde bake-navmesh [--content DIR] [--help]\n"
    "Builds the navmesh of the gameplay ground with Recast and writes it to DIR/nav/ground.navmesh;\n"
    "runs load it from there instead of building it. Run it again after changing the ground or the\n"
    "navmesh settings (a stale bake is only slower: runs then build the mesh themselves).\n";

// The returned 2 is the exit status for bad arguments, so a check in the argument loop can report
// and leave in one return statement.
int badArguments(const std::string& problem) {
    std::fprintf(stderr, "hexhorde bake-navmesh: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

}  // namespace

int RunBakeNavMeshCommand(const std::vector<std::string>& args) {
    std::string content;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (args[i] != "--content") return badArguments("unknown argument " + args[i]);
        if (i + 1 >= args.size()) return badArguments("--content needs a folder");
        // The extra step of i consumes the folder name, so the loop does not read it as an option
        // of its own.
        content = args[++i];
    }
    engine::WorldConfig config;
    config.contentDir = ContentDirFor(content);
    engine::World world(config);
    RegisterGame(world);
    engine::Navigation& navigation = engine::navigationOf(world);
    // This has to come before the scene loads. Were an earlier bake loaded in place of a build,
    // the count of Recast builds checked below would not be 1.
    navigation.setBakedMeshFile({});
    world.scenes().loadScene(Constant::GAME_PLAY_SCENE);
    world.tick(config.fixedDeltaTime);
    // Both conditions must hold: a mesh is there now, and Recast ran exactly once. A count of 0 or
    // 2 ends with status 1 before anything is written to the content folder.
    if (!navigation.hasNavMesh() || navigation.recastBuilds() != 1) {
        std::fprintf(stderr, "hexhorde bake-navmesh: the gameplay scene built %llu navmeshes, not one\n",
                     static_cast<unsigned long long>(navigation.recastBuilds()));
        return 1;
    }
    // Built from the resolved folder in the config, not from the raw option, so the bake lands in
    // the same content the world was given.
    const std::filesystem::path out = std::filesystem::path(config.contentDir) / kBakedNavMeshFile;
    std::error_code ec;
    // The error_code overload keeps a failure from throwing; the write below decides the exit
    // status.
    std::filesystem::create_directories(out.parent_path(), ec);
    std::string error;
    if (!navigation.writeBakedMeshes(out.string(), error)) {
        std::fprintf(stderr, "hexhorde bake-navmesh: %s\n", error.c_str());
        return 1;
    }
    std::printf("bake-navmesh: wrote %s (%llu bytes)\n", out.string().c_str(),
                static_cast<unsigned long long>(std::filesystem::file_size(out, ec)));
    return 0;
}
