// The first loading, headless: progress, the start-up order of the services over the timed
// loading, the scene that follows, and a second entry in the same World.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "game/framework/FrameworkContent.h"
#include "game/framework/FrameworkRegistry.h"
#include "game/framework/NLXFirstLoading.h"
#include "game/framework/ads/AdsManager.h"
#include "game/framework/analytics/AnalysticManager.h"
#include "game/framework/analytics/FirebaseAnalystic.h"
#include "game/framework/fakeprogress.h"
#include "game/framework/sdk/AttributionSdk.h"
#include "tests/TempDir.h"
#include "tests/game/framework/FrameworkTestWorld.h"

using namespace frameworktest;
using NLX::NLXFirstLoading;

TEST(NLXFirstLoading, ProgressRisesServicesStartInOrderAndStartupLoadsWhenTimeRunsOut) {
    Boot b;
    ASSERT_NE(b.loading, nullptr);
    EXPECT_EQ(b.loading->sceneName, "Startup");
    EXPECT_EQ(b.loading->fakeLoadingTime, 7.0f);
    std::vector<float> progress;
    // Subscribed before the first step, so the first value is caught too: one frame of seven
    // seconds, about 0.0024.
    b.loading->SubscribeProgress([&](float p) { progress.push_back(p); });

    // Negative means not seen yet. Multiplied by 7, the fraction becomes seconds again, which must
    // be 1 within two and a half frames, about 0.04 s.
    float progressAtAppOpenStart = -1.0f;
    bool sceneLoadedOnLastProgress = false;
    // Ten seconds of frames cap a seven-second loading; if the scene never changes, the loop still
    // ends and the assertion after it fails.
    for (int frame = 0; frame < 60 * 10 && b.Scene() != "Startup"; ++frame) {
        // Tells whether this step reported anything, so that an old final value is not mistaken
        // for a new one.
        const std::size_t before = progress.size();
        b.t.Step();
        if (progressAtAppOpenStart < 0.0f && b.Count("Init AOA!") == 1 && !progress.empty())
            progressAtAppOpenStart = progress.back();
        if (frame == 0) {
            // t = 0: the ad provider's SDK and the attribution SDK, nothing else.
            EXPECT_EQ(b.Count("<color=green>[Fake Loading]</color> Init all libraries!"), 1u);
            EXPECT_EQ(b.t.mobileAds().InitializeCount(), 1);
            EXPECT_TRUE(NLX::Sdk::AttributionSdk::Of(b.t.world()).Started());
            EXPECT_EQ(b.Count("Init firebase!"), 0u);
            EXPECT_EQ(b.Count("Init AOA!"), 0u);
        }
        if (progress.size() > before && progress.back() == 1.0f) sceneLoadedOnLastProgress = b.Scene() == "Startup";
    }
    ASSERT_EQ(b.Scene(), "Startup");
    EXPECT_TRUE(sceneLoadedOnLastProgress) << "the scene is requested in the frame the time runs out";

    // Also keeps the size() - 2 index below from wrapping round.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 1.0f), 1);
    EXPECT_EQ(progress.back(), 1.0f);
    // Stops short of the last value, which is covered by the checks that 1.0 occurs once, comes
    // last and follows something smaller.
    for (std::size_t i = 1; i + 1 < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
    EXPECT_LT(progress[progress.size() - 2], 1.0f);
    EXPECT_NEAR(progress.front(), kFrame / 7.0f, 1e-6f);
    // 7 s at 60 frames a second is 420 reports, give or take one for rounding in the summed time.
    EXPECT_NEAR(static_cast<float>(progress.size()), 7.0f / kFrame, 1.0f);

    // One seventh in: the app-open ads start; the analytics SDK only at the end.
    EXPECT_NEAR(progressAtAppOpenStart * 7.0f, 1.0f, 2.5f * kFrame);
    EXPECT_EQ(b.Count("Init firebase!"), 1u);
    EXPECT_TRUE(NLXFirstLoading::isInited(b.t.world()));
    // The services survive the scene load.
    EXPECT_NE(NLX::Ads::AdsManager::Instance(b.t.world()), nullptr);
    EXPECT_NE(NLX::Analystic::AnalysticManager::Instance(b.t.world()), nullptr);
}

TEST(NLXFirstLoading, EnteringItAgainLoadsTheNextSceneAtOnce) {
    Boot b;
    // 480 frames are allowed where about 420 are needed.
    ASSERT_TRUE(b.t.StepUntil([&] { return b.Scene() == "Startup"; }, 60 * 8));
    b.t.world().scenes().loadScene("FirstLoading");
    // This step swaps the scene in, but the new component has not had its first run yet, which
    // leaves room to subscribe before it acts.
    b.t.Step();
    auto* again = b.t.world().findObjectOfType<NLXFirstLoading>();
    ASSERT_NE(again, nullptr);
    int events = 0;
    again->SubscribeProgress([&](float) { ++events; });
    // The handle notices when the object is destroyed; the raw pointer must not be used after the
    // next step.
    engine::Handle<NLXFirstLoading> handle(again);
    b.t.Step();  // its first run requests the next scene, which swaps in at the end of this frame
    EXPECT_EQ(b.Scene(), "Startup");
    EXPECT_FALSE(handle) << "gone with its scene in the frame of its first run";
    EXPECT_EQ(events, 0);
    EXPECT_EQ(b.Count("Init all libraries!"), 1u);
    EXPECT_EQ(b.t.mobileAds().InitializeCount(), 2) << "the provider and the app-open ads started once each";
    EXPECT_EQ(b.Count("Init firebase!"), 1u);
    EXPECT_EQ(b.Count("Init AppsFlyer!"), 1u);
}

TEST(NLXFirstLoading, WithAdsOffOnlyAnalyticsStart) {
    NLX::NLXSettingConfig s;  // a new asset: ads off
    // App-open ads are selected on purpose, so their absence comes from the ads switch and not
    // from the type.
    s.adType = NLX::Ads::AdsType::OpenAds;
    Boot b(s);
    ASSERT_TRUE(b.t.StepUntil([&] { return b.Scene() == "Startup"; }, 60 * 8));
    EXPECT_EQ(b.t.mobileAds().InitializeCount(), 0);
    EXPECT_EQ(b.t.mediation().InitializeCount(), 0);
    EXPECT_EQ(b.Count("Init AOA!"), 0u);
    EXPECT_EQ(b.Count("Init AppsFlyer!"), 1u);
    EXPECT_EQ(b.Count("Init firebase!"), 1u);
}

TEST(NLXFirstLoading, TheLoadingScreenFadesInOverFourSeconds) {
    Boot b;
    auto* fade = b.t.world().findObjectOfType<NLX::fakeprogress>();
    ASSERT_NE(fade, nullptr);
    engine::CanvasGroup* group = fade->fakeLoadingCanvas.get();
    ASSERT_NE(group, nullptr);
    EXPECT_LT(group->alpha(), 0.05f);
    b.t.Step(60 * 2);
    // Halfway through the four seconds the bounds are loose, so the test does not depend on the
    // shape of the fade.
    EXPECT_GT(group->alpha(), 0.05f);
    EXPECT_LT(group->alpha(), 0.95f);
    // Five frames beyond the four seconds absorb rounding in the summed frame time.
    b.t.Step(60 * 2 + 5);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

TEST(NLXFirstLoading, ADevelopmentBuildMayShortenTheLoading) {
    const testing_support::TempDir folder;  // its own folder: fixed paths collide across test runs
    const std::string content = folder.str();
    std::filesystem::create_directories(content + "/framework");
    // Needed only to find the regular framework folder; the booted worlds use the copy.
    engine::World probe;
    for (const auto& entry : std::filesystem::directory_iterator(NLX::FrameworkContentDir(probe)))
        std::filesystem::copy(entry.path(), content + "/framework/" + entry.path().filename().string());
    // Must follow the copying, which brings in the regular version of this file. The other copied
    // files stay because contentDir replaces the whole content folder.
    std::ofstream(content + "/framework/first_loading.json", std::ios::trunc)
        << R"({"sceneName": "Startup", "fakeLoadingTime": 7.0, "developmentLoadingTime": 1.5})";
    // Both rounds read the same file, so only the build flag can explain 1.5 against 7.0.
    for (bool development : {false, true}) {
        engine::WorldConfig config;
        config.contentDir = content;
        config.developmentBuild = development;
        Boot b(std::nullopt, config);
        ASSERT_NE(b.loading, nullptr);
        EXPECT_EQ(b.loading->fakeLoadingTime, development ? 1.5f : 7.0f);
    }
}
