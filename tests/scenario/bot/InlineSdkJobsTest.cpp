// Without threads the SDK stand-ins' jobs run inline on the main loop, at the pump that releases
// them. A seeded two-level bot campaign run that way must be the threaded run over again: the same
// console lines (frame stamps included), SDK results reaching the game at the same frames, the
// same store and the same analytics rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/Replay.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/time/Clock.h"
#include "game/Game.h"
#include "game/bot/AutoPlayer.h"
#include "game/framework/sdk/AnalyticsRecorder.h"
#include "game/framework/sdk/SdkPump.h"

namespace {

struct CampaignRun {
    std::vector<std::string> console;
    std::vector<engine::Replay::SdkResults> sdk;
    std::vector<engine::StoreEntry> store;
    std::vector<std::string> analytics;  // one text per call
    std::uint64_t frames = 0;
    bool finished = false;
};

// Levels 0 and 1 with seed 5, the bot playing; `out` outlives the world, so the lines the log
// prints on its way out land in it too.
void PlayCampaign(bool inlineJobs, CampaignRun& out) {
    engine::WorldConfig config;
    config.seed = 5;
    engine::World w(config);
    w.log().setConsole([&out](const std::string& line) { out.console.push_back(line); }, false);
    w.log().setEcho(true);
    if (inlineJobs) NLX::Sdk::RunSdkJobsInline(w);
    engine::replayOf(w).startRecording(w, "test", "none", "bot");
    w.scenes().loadScene(RegisterGame(w));
    AutoplayOptions options;
    options.firstLevel = 0;
    options.lastLevel = 1;
    options.skipAfterLosses = 0;
    AutoPlayer& bot = AttachAutoPlayer(w, options);
    while (!bot.finished() && w.clock().time() < 400.0f) w.tick(1.0f / 60.0f);
    out.finished = bot.finished();
    const engine::Replay replay = engine::replayOf(w).finishRecording(w);
    out.sdk = replay.sdk;
    out.store = replay.finalStore;
    out.frames = replay.frames;
    for (const NLX::Sdk::RecordedCall& c : NLX::Sdk::AnalyticsRecorder::Of(w)->Calls()) {
        std::string row = std::to_string(c.seq) + " " + c.provider + " " + c.kind + " " + c.name + " " + c.value;
        for (const NLX::Sdk::Parameter& p : c.params) row += " " + p.key;
        out.analytics.push_back(row);
    }
}

}  // namespace

TEST(InlineSdkJobs, ASeededCampaignRepeatsTheThreadedRunFrameForFrame) {
    CampaignRun threaded;
    CampaignRun inlined;
    PlayCampaign(false, threaded);
    PlayCampaign(true, inlined);

    ASSERT_TRUE(threaded.finished) << "the bot did not get through levels 0 and 1";
    // The run really went through the SDKs: ads loaded, analytics answered, results delivered
    // on every channel.
    const auto has = [&](const std::string& text) {
        for (const std::string& l : threaded.console)
            if (l.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("[ADMOB-Intersitial] Loaded!"));
    EXPECT_TRUE(has("Init firebase!"));
    const auto channels = [](const CampaignRun& r) {
        std::vector<std::string> seen;
        for (const engine::Replay::SdkResults& s : r.sdk)
            if (std::find(seen.begin(), seen.end(), s.channel) == seen.end()) seen.push_back(s.channel);
        std::sort(seen.begin(), seen.end());
        return seen;
    };
    EXPECT_EQ(channels(threaded), (std::vector<std::string>{"analytics", "mobile-ads"}));
    ASSERT_GT(threaded.analytics.size(), 5u);

    EXPECT_TRUE(inlined.finished);
    EXPECT_EQ(inlined.frames, threaded.frames);
    ASSERT_EQ(inlined.sdk.size(), threaded.sdk.size());
    for (std::size_t i = 0; i < threaded.sdk.size(); ++i) {
        SCOPED_TRACE("delivery " + std::to_string(i) + " on " + threaded.sdk[i].channel);
        EXPECT_EQ(inlined.sdk[i].frame, threaded.sdk[i].frame);
        EXPECT_EQ(inlined.sdk[i].channel, threaded.sdk[i].channel);
        EXPECT_EQ(inlined.sdk[i].count, threaded.sdk[i].count);
    }
    EXPECT_EQ(inlined.console, threaded.console);
    EXPECT_EQ(inlined.store, threaded.store);
    EXPECT_EQ(inlined.analytics, threaded.analytics);
}
