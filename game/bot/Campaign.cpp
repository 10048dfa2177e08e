#include "game/bot/Campaign.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "game/core/PoolingSystem.h"

namespace {

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Campaign::Campaign(engine::World& world, AutoplayOptions options, std::function<void(const std::string&)> print)
    : world_(world), options_(options), print_(std::move(print)), bot_(AttachAutoPlayer(world, options)) {
    startedAt_ = WallSeconds();
    bot_.onLevelEnd = [this](const LevelResult& r) { OnLevel(r); };
    bot_.onFinished = [this]() { OnFinished(); };
}

void Campaign::OnLevel(const LevelResult& r) {
    if (r.won)
        ++summary_.levelsWon;
    else
        ++summary_.losses;
    summary_.mostTries = std::max(summary_.mostTries, r.attempt);
    // Progress: how far into the range the level after this one is.
    const int span = options_.lastLevel - options_.firstLevel + 1;
    const int done = std::clamp(r.level - options_.firstLevel + (r.won || r.skipped ? 1 : 0), 0, span);
    char mark[48];
    std::snprintf(mark, sizeof mark, "[%3d/%d %3d%%] ", done, span, span > 0 ? done * 100 / span : 100);
    print_(mark + FormatLevelResult(r));
    // What a long run watches for leaks: objects alive, objects waiting in the pool, routines.
    std::size_t pooled = 0;
    if (const PoolingSystem* pool = world_.findObjectOfType<PoolingSystem>(true))
        for (const auto& [name, queue] : pool->hashTableObjects) pooled += queue.size();
    world_.log().info("autoplay stats: level " + std::to_string(r.level) + " objects " +
                      std::to_string(world_.liveObjectCount()) + " pooled " + std::to_string(pooled) + " routines " +
                      std::to_string(world_.runningRoutineCount()));
}

void Campaign::OnFinished() {
    // A bot that stopped on a fault (a missing button, a hung game, a wiring fault) has not
    // played the range: the run fails.
    summary_.finished = bot_.fault().empty();
    char line[200];
    std::snprintf(line, sizeof line,
                  "campaign %s: %d levels won, %d losses, at most %d tries on one level, %.1f s of game, %.1f s "
                  "wall, %zu error lines",
                  summary_.finished ? "done" : "stopped", summary_.levelsWon, summary_.losses, summary_.mostTries,
                  world_.clock().timePrecise(), WallSeconds() - startedAt_, world_.log().errorCount());
    print_(line);
    world_.requestQuit();
}
