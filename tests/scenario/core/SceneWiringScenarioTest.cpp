// The shipped scenes hold every manager the game reaches through Instance(): a run from the first
// scene through a level and its reload creates none on demand, and a manager taken out of its
// scene is created on demand with a line and reported as a wiring fault naming the scene that
// should have held it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/input/Input.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/time/Clock.h"
#include "engine/ui/RectTransform.h"
#include "game/Game.h"
#include "game/bot/SceneWiring.h"
#include "game/cards/CardManager.h"
#include "game/cards/RangeController.h"
#include "game/core/CoreRegistry.h"
#include "game/core/CounterHelper.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/MatchManager.h"
#include "game/core/PlayerData.h"
#include "game/core/PlayerDataJson.h"
#include "game/core/PoolingSystem.h"
#include "game/framework/TypeName.h"
#include "game/framework/sdk/MobileAdsSdk.h"
#include "game/levels/CameraFollow.h"
#include "game/levels/CastleDestroy.h"
#include "game/levels/LevelSpawner.h"
#include "game/ui/SoundManager.h"
#include "game/ui/UIManager.h"
#include "game/units/ActorSpawner.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCastleLevel = 4;  // its castle brings the last scene singleton

/// One manager: the scene meant to hold it, how to find it without creating it, and Instance().
struct Manager {
    std::string scene;
    std::string type;
    std::function<engine::Component*(engine::World&)> find;
    std::function<void(engine::World&)> instance;
};

template <class T>
Manager Of(const std::string& scene) {
    return {scene, NLX::Ultilities::ShortTypeName(typeid(T)),
            [](engine::World& w) -> engine::Component* { return w.findObjectOfType<T>(true); },
            [](engine::World& w) { T::Instance(w); }};
}

std::vector<Manager> Managers() {
    const std::string startup = kStartupScene, play = Constant::GAME_PLAY_SCENE;
    return {Of<GameManager>(startup),  Of<DataManager>(startup),   Of<UIManager>(startup),
            Of<SoundManager>(startup), Of<PoolingSystem>(startup), Of<CounterHelper>(startup),
            Of<MatchManager>(play),    Of<ActorSpawner>(play),     Of<LevelSpawner>(play),
            Of<CardManager>(play),     Of<RangeController>(play),  Of<CameraFollow>(play),
            Of<CastleDestroy>(play)};
}

/// The game from its first scene, with the castle level stored, ticked until its HUD is open.
struct Booted {
    engine::World w;
    explicit Booted(int level = kCastleLevel) {
        PlayerData record;
        record.level = level;
        w.store().setString("gamedata", engine::toJson(record));
        w.scenes().loadScene(RegisterGame(w));
        EXPECT_TRUE(runUntil([&] { return hudOpen() && !overlay(); }, 30.0f)) << "the HUD never opened";
    }
    /// A full-screen ad is up: it takes the taps until it closes.
    bool overlay() { return NLX::Sdk::MobileAdsSdk::Of(w).Network().Overlay().has_value(); }
    bool hudOpen() {
        UIManager* ui = w.findObjectOfType<UIManager>(true);
        return w.scenes().activeSceneName() == Constant::GAME_PLAY_SCENE && ui && ui->IsOpenedUI(UIID::UICGamePlay);
    }
    bool runUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            w.tick(kFrame);
            if (done()) return true;
        }
        return false;
    }
    /// A tap on the middle of the named widget of the HUD.
    bool tap(const std::string& name) {
        UICanvas* hud = w.findObjectOfType<UIManager>(true)->FindUI(UIID::UICGamePlay);
        for (auto* r : hud->gameObject().getComponentsInChildren<engine::RectTransform>()) {
            if (r->gameObject().name() != name || !r->gameObject().activeInHierarchy()) continue;
            const auto c = r->screenCorners();
            const engine::Vector2 at((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
            w.input().pointerDown(at);
            w.tick(kFrame);
            w.input().pointerUp(at);
            w.tick(kFrame);
            return true;
        }
        return false;
    }
};

}  // namespace

TEST(SceneWiring, TheRosterNamesEveryManagerOnceWithTheSceneThatBuildsIt) {
    std::vector<std::string> listed;
    for (const SceneManagers& s : ShippedSceneManagers())
        for (const std::string& m : s.managers) listed.push_back(s.scene + "/" + m);
    std::vector<std::string> expected;
    for (const Manager& m : Managers()) expected.push_back(m.scene + "/" + m.type);
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}

TEST(SceneWiring, TheShippedScenesHoldEveryManagerThroughALevelAndItsReload) {
    Booted b;
    for (const Manager& m : Managers()) EXPECT_NE(m.find(b.w), nullptr) << m.type << " is not in its scene";
    ASSERT_TRUE(b.tap("StartButton"));
    // The stand-in ads finish loading on their own threads, so one may open over the fight.
    ASSERT_TRUE(b.runUntil([&] { return !b.overlay() && b.tap("RetryButton"); }, 15.0f))
        << "no retry button in the fight";
    ASSERT_TRUE(b.runUntil([&] { return !b.hudOpen(); }, 5.0f));
    ASSERT_TRUE(b.runUntil([&] { return b.hudOpen(); }, 15.0f)) << "the reloaded level never opened its HUD";
    EXPECT_EQ(CreatedOnDemandCount(b.w), 0u);
    EXPECT_TRUE(WiringFaults(b.w).empty());
    EXPECT_FALSE(b.w.log().contains("on demand"));
}

TEST(SceneWiring, AManagerMissingFromItsSceneIsCreatedOnDemandAndReported) {
    for (const Manager& m : Managers()) {
        SCOPED_TRACE(m.type);
        Booted b;
        engine::Component* manager = m.find(b.w);
        ASSERT_NE(manager, nullptr);
        b.w.destroy(manager->gameObject());
        b.w.tick(kFrame);
        ASSERT_EQ(m.find(b.w), nullptr) << "still there after its scene lost it";
        m.instance(b.w);

        EXPECT_NE(m.find(b.w), nullptr) << "Instance() still finds or creates one";
        EXPECT_TRUE(b.w.log().contains("Created " + m.type + " on demand: none in the scene \"GamePlay\"."));
        const std::vector<std::string> faults = WiringFaults(b.w);
        ASSERT_FALSE(faults.empty());
        EXPECT_EQ(faults.front(), "wiring fault: " + m.type +
                                      " was created on demand in the scene \"GamePlay\"; the scene \"" + m.scene +
                                      "\" is meant to hold it");
    }
}
