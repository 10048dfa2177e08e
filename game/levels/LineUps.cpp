/*
 * Loads the generator's line-ups from JSON and keeps them in the world's state, so the file is
 * read once per world.
 */
#include "game/levels/LineUps.h"

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "game/Game.h"
#include "game/levels/LineUpsJson.h"

namespace {
struct LineUpsCache {
    bool loaded = false;
    LineUps content;
};
}  // namespace

LineUps LoadLineUps(engine::World& world, const std::string& file) {
    LineUps content;
    std::string error;
    if (!engine::loadJsonFile(file, content, error)) {
        world.log().error(error);
        return {};
    }
    const std::vector<std::string> problems = content.Validate();
    for (const std::string& p : problems) world.log().error(file + ": " + p);
    // One broken rule drops the whole content, not just the faulty entry.
    return problems.empty() ? content : LineUps{};
}

const LineUps& GameLineUps(engine::World& world) {
    LineUpsCache& cache = world.state<LineUpsCache>();
    if (!cache.loaded) {
        cache.content = LoadLineUps(world, ContentDir(world) + "/levels/lineups.json");
        // Set after a failed load too, so the errors are logged once and later calls return the
        // empty content.
        cache.loaded = true;
    }
    return cache.content;
}
