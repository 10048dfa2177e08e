// A level played through the pointer is recorded, the recording goes through its text form, and
// a fresh world plays it back through the runtime: the stored record, every log line, every
// unit's place and the screens at the end are the same.
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Replay.h"
#include "engine/app/Runtime.h"
#include "engine/log/Log.h"
#include "tests/scenario/levels/LevelScenario.h"

using engine::Vector2;
using engine::Vector3;
using level_scenario::kFrame;

namespace {

// What the two runs are compared by, taken once from the recorded world and once from the replayed
// one. It holds copies, so a snapshot does not change when its world ticks on.
struct EndState {
    std::vector<engine::StoreEntry> store;
    std::vector<std::string> log;
    // Kept in the order the world lists its actors; the test compares index by index, so both runs
    // must list them alike.
    std::vector<Vector3> units;
    std::size_t objects = 0;
    bool victory = false;
    bool fail = false;
    bool newCard = false;
};

// Needs a world whose UI manager already exists, since the instance is used unchecked. It does not
// tick, so all values belong to one frame.
EndState EndOf(engine::World& w) {
    EndState s;
    s.store = w.store().entries();
    for (const engine::LogLine& l : w.log().lines()) s.log.push_back(l.text);
    for (BaseActor* a : w.findObjectsOfType<BaseActor>()) s.units.push_back(a->transform().position());
    s.objects = w.liveObjectCount();
    UIManager* ui = UIManager::Instance(w);
    s.victory = ui->IsOpenedUI(UIID::UICVictory);
    s.fail = ui->IsOpenedUI(UIID::UICFail);
    GamePlayCanvas* hud = ui->FindUI<GamePlayCanvas>(UIID::UICGamePlay);
    s.newCard = hud && hud->newCardPanel && hud->newCardPanel->activeSelf();
    return s;
}

// Boots stored level `level` with a recording running and plays it the way a thumb does: the
// start button, then each card dragged from the hand over the army.
struct RecordedLevel {
    engine::World w;

    // Static because it runs in the initializer list, before any member exists.
    static engine::WorldConfig Config() {
        engine::WorldConfig c;
        c.seed = 21;
        return c;
    }
    // The player record is stored before the recording starts and the scene is loaded after it, so
    // the boot belongs to the recording.
    explicit RecordedLevel(int level) : w(Config()) {
        RegisterGame(w);
        PlayerData record;
        record.level = level;
        w.store().setString("gamedata", engine::toJson(record));
        engine::replayOf(w).startRecording(w, "test", "test content", "pointer");
        w.scenes().loadScene(kStartupScene);
    }
    UIManager& ui() { return *UIManager::Instance(w); }
    // Ticks before it tests, so a condition that already holds still costs one frame. Time is the
    // sum of kFrame steps: 0.6 s is about 36 ticks.
    bool runUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            w.tick(kFrame);
            if (done()) return true;
        }
        return false;
    }
    // One frame for the press, eight for the moves, the hold, then one for the release: 37 ticks
    // for a hold of 27. Step 4 of 8 lies halfway.
    void drag(Vector2 from, Vector2 to, int holdFrames) {
        w.input().pointerDown(from);
        w.tick(kFrame);
        for (int i = 1; i <= 8; ++i) {
            w.input().pointerMove(from + (to - from) * (static_cast<float>(i) / 8.0f));
            w.tick(kFrame);
        }
        for (int i = 0; i < holdFrames; ++i) w.tick(kFrame);
        w.input().pointerUp(to);
        w.tick(kFrame);
    }
    // Returns true once an end screen shows, whether won or lost. Failures are added without
    // aborting, because gtest's fatal assertions need a void function.
    bool play() {
        if (!runUntil([&] { return ui().IsOpenedUI(UIID::UICGamePlay); }, 10.0f)) {
            ADD_FAILURE() << "the HUD never opened";
            return false;
        }
        UICanvas* hud = ui().FindUI(UIID::UICGamePlay);
        engine::GameObject* start = level_scenario::FindNamed(hud->transform(), "StartButton");
        if (!start) {
            ADD_FAILURE() << "the HUD has no start button";
            return false;
        }
        const Vector2 at = level_scenario::ScreenCentre(*start->getComponent<engine::RectTransform>());
        w.input().pointerDown(at);
        w.tick(kFrame);
        w.input().pointerUp(at);
        w.tick(kFrame);
        MatchManager& match = *MatchManager::Instance(w);
        // At most 12 drags. A card that stays in the hand is simply tried again on the next pass,
        // and that uses up one of them.
        for (int card = 0; card < 12 && !match.IsEndGame; ++card) {
            const auto hand = [&] { return CardManager::Instance(w)->cardAlignment; };
            // The match may end while the next hand is awaited, so either event ends the wait;
            // only a timeout counts as a failure.
            if (!runUntil([&] { return match.IsEndGame || (hand() && !hand()->CardEmpty()); }, 20.0f)) {
                ADD_FAILURE() << "no hand was dealt for card " << card;
                return false;
            }
            // The wait may have stopped for the end of the match, with no hand to read.
            if (match.IsEndGame) break;
            runUntil([] { return false; }, 0.6f);  // the deal slides in
            // Looked up again after the slide, as ticks have passed since the hand was seen; an
            // empty hand or null entry skips this pass.
            BaseCard* first = hand()->cards.empty() ? nullptr : hand()->cards.front().get();
            if (!first) continue;
            const Vector2 from =
                level_scenario::ScreenCentre(*first->gameObject().getComponentInChildren<engine::RectTransform>());
            // Over the army: the circle (2 further on than the pointer) gathers the units under it.
            const Vector3 centre = level_scenario::LevelScenario::Centroid(w.findObjectsOfType<PlayerSide>());
            // An army centred on (1, 0, -2) puts the pointer over (1, 0, -4).
            const Vector3 ground =
                engine::Camera::main(w)->worldToScreenPoint(Vector3(centre.x, 0.0f, centre.z - 2.0f));
            // 27 frames hold the card for 0.45 s before the release.
            drag(from, Vector2(ground.x, ground.y), 27);
            runUntil([] { return false; }, 0.4f);
        }
        // The victory screen, the fail screen, or the new-card popup that comes first on some levels.
        const bool ended = runUntil(
            [&] {
                GamePlayCanvas* h = ui().FindUI<GamePlayCanvas>(UIID::UICGamePlay);
                return ui().IsOpenedUI(UIID::UICVictory) || ui().IsOpenedUI(UIID::UICFail) ||
                       (h && h->newCardPanel && h->newCardPanel->activeSelf());
            },
            90.0f);
        // The flag tells a match that never finished from one whose screen never came.
        if (!ended) ADD_FAILURE() << "no end screen; match ended " << match.IsEndGame;
        return ended;
    }
};

}  // namespace

TEST(ReplayScenario, ALevelPlayedThroughThePointerPlaysBackToTheSameEnd) {
    RecordedLevel recorded(1);
    ASSERT_TRUE(recorded.play()) << "the recorded level did not reach its end screen";
    // Taken with no tick before the recording is finished, so both describe the same frame.
    const EndState expected = EndOf(recorded.w);
    ASSERT_TRUE(expected.victory || expected.fail || expected.newCard);
    std::string error;
    const std::optional<engine::Replay> parsed =
        engine::parseReplay(engine::formatReplay(engine::replayOf(recorded.w).finishRecording(recorded.w)), error);
    ASSERT_TRUE(parsed) << error;
    auto replay = std::make_shared<const engine::Replay>(*parsed);
    // The start press makes 2 pointer calls and one card drag 10, so a run that only pressed start
    // cannot pass.
    ASSERT_GT(replay->pointer.size(), 10u) << "the level was played through the pointer";

    // A fresh world set up from the recording alone.
    engine::WorldConfig config;
    // Read from the parsed recording, not from RecordedLevel::Config, so the seed must survive the
    // text form.
    config.seed = replay->seed;
    config.headless = replay->headless;
    config.utcStart = replay->utcStart;
    config.fixedDeltaTime = replay->fixedStep;
    engine::World w(config);
    for (const engine::StoreEntry& e : replay->store) {
        // Each entry goes back under its own type; a stored 0 is still a number, as only its
        // presence is tested.
        if (e.number)
            w.store().setInt(e.key, *e.number);
        else
            w.store().setString(e.key, e.text);
    }
    // Set up before the first scene loads, so the playback covers the boot as the recording did.
    engine::replayOf(w).play(replay, true);
    RegisterGame(w);
    w.scenes().loadScene(kStartupScene);
    engine::HeadlessBackend headless;
    bool ended = false;
    EndState played;
    // The callback writes to ended and played, which are declared first and so outlive the
    // backend.
    engine::ReplayBackend backend(headless, replay, [&](engine::World& world) {
        ended = true;
        played = EndOf(world);
    });
    engine::Runtime(w, backend, engine::RunLimits{replay->frames, std::nullopt}).run();

    // Without the callback, played would hold only defaults and the comparisons below would mean
    // nothing.
    ASSERT_TRUE(ended);
    EXPECT_TRUE(engine::replayOf(w).divergence().empty()) << engine::replayOf(w).divergence();
    EXPECT_EQ(played.store, expected.store);
    EXPECT_EQ(played.store, replay->finalStore);
    EXPECT_EQ(played.log, expected.log);
    EXPECT_EQ(played.victory, expected.victory);
    EXPECT_EQ(played.fail, expected.fail);
    EXPECT_EQ(played.newCard, expected.newCard);
    EXPECT_EQ(played.objects, expected.objects);
    // Fatal, because the loop indexes both lists by the size of one.
    ASSERT_EQ(played.units.size(), expected.units.size());
    for (std::size_t i = 0; i < played.units.size(); ++i) {
        // Exact equality, with no tolerance: the same seed, step and input must give the same
        // floats. Height is not compared.
        EXPECT_EQ(played.units[i].x, expected.units[i].x) << "unit " << i;
        EXPECT_EQ(played.units[i].z, expected.units[i].z) << "unit " << i;
    }
}
