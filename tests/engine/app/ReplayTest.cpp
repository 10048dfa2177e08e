// Replays: the text form keeps every item exactly, bad files are one line naming the line, a
// recording keeps the pointer in viewport units and hands back the very pixels it saw, and a
// bot's playback reports where its pointer left the recording.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/Replay.h"
#include "engine/app/Runtime.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/time/Clock.h"
#include "tests/TempDir.h"

using namespace engine;

namespace {

// A replay with awkward values in its fields: limits, a negative time, quotes, backslashes, line
// ends, empty strings and several events in one frame. The bad-file test below edits the formatted
// text of this very sample by literal pieces and expects fixed line numbers, so a changed value or
// an added entry here must be followed there.
Replay Sample() {
    Replay r;
    r.version = "0.1";
    r.contentHash = "fnv1a64:0123456789abcdef";
    // The largest unsigned 64-bit value, 2^64 - 1; the bad-file test adds one to it to get a seed
    // that no longer fits.
    r.seed = 18446744073709551615ull;
    r.screenWidth = 591;
    r.screenHeight = 1280;
    r.utcStart = -5;
    r.headless = false;
    r.fixedStep = 0.02f;
    r.driver = "autoplay first=0 last=2";
    // An entry without a number is written as a string, one with a number as an integer. The first
    // value mixes quotes, a backslash, a line feed and a carriage return, which would split or
    // garble its line if they were not escaped.
    r.store = {{"gamedata", std::nullopt, "{\"level\":3,\"name\":\"a b\\\\c\"}\nsecond line\r"},
               {"key with spaces", 7, ""},
               {"empty", std::nullopt, ""}};
    // Frames count from 1. A time of 0 is valid; the bad-file test shows that a negative one is
    // not.
    r.frameTimes = {{1, 1.0f / 60.0f}, {40, 0.0333333f}, {41, 0.0f}};
    r.pointer = {{2, PointerEvent::Kind::Down, 0.123456789012, 1.0},
                 {2, PointerEvent::Kind::Up, 0.0, 0.999},
                 {41, PointerEvent::Kind::BackDown, 0.0, 0.0},
                 {42, PointerEvent::Kind::BackUp, 0.0, 0.0}};
    // The quit stands at frame 50 although only 49 frames ran: a window event may lie one frame
    // past the last.
    r.window = {{3, {BackendEvent::Kind::Pause}},
                {3, {BackendEvent::Kind::Resume}},
                {9, {BackendEvent::Kind::Resize, 600, 1300}},
                {50, {BackendEvent::Kind::Quit}}};
    r.sdk = {{3, "mobile-ads", 2}, {3, "analytics", 1}};
    r.frames = 49;
    r.endedWithQuit = true;
    r.finalStore = {{"gamedata", std::nullopt, "{}"}, {"sound", 0, ""}};
    return r;
}

}  // namespace

// Formats, parses and formats again. Equal texts alone would not show an item that formatReplay
// leaves out, as it would be missing from both, so the fields are compared with the sample as
// well.
TEST(Replay, TheTextFormKeepsEveryItem) {
    const Replay r = Sample();
    std::string error;
    const std::optional<Replay> back = parseReplay(formatReplay(r), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(formatReplay(*back), formatReplay(r));
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->utcStart, -5);
    EXPECT_FALSE(back->headless);
    EXPECT_EQ(back->fixedStep, 0.02f);
    EXPECT_EQ(back->driver, r.driver);
    EXPECT_EQ(back->store, r.store);
    EXPECT_EQ(back->finalStore, r.finalStore);
    ASSERT_EQ(back->pointer.size(), 4u);
    EXPECT_EQ(back->pointer[0].kind, PointerEvent::Kind::Down);
    // Pointer fractions are only held to a tolerance here: 1e-10 of a 1280 pixel side is about
    // 0.0000001 pixels.
    EXPECT_NEAR(back->pointer[0].x, 0.123456789012, 1e-10);
    EXPECT_EQ(back->pointer[3].kind, PointerEvent::Kind::BackUp);
    ASSERT_EQ(back->window.size(), 4u);
    EXPECT_EQ(back->window[2].event.kind, BackendEvent::Kind::Resize);
    EXPECT_EQ(back->window[2].event.height, 1300);
    ASSERT_EQ(back->sdk.size(), 2u);
    EXPECT_EQ(back->sdk[1].channel, "analytics");
    EXPECT_EQ(back->frames, 49u);
    EXPECT_TRUE(back->endedWithQuit);
    // A frame time holds until the next one.
    EXPECT_EQ(back->frameTime(1), 1.0f / 60.0f);
    // Entries stand at frames 1, 40 and 41, so 39 still reads the first one, and 45, past the last
    // entry, reads the 0 from 41.
    EXPECT_EQ(back->frameTime(39), 1.0f / 60.0f);
    EXPECT_EQ(back->frameTime(40), 0.0333333f);
    EXPECT_EQ(back->frameTime(45), 0.0f);
}

// Most cases damage the good text in a single place, so the refusal can only come from that place.
TEST(Replay, ABadFileIsOneLineNamingWhereAndWhat) {
    const std::string good = formatReplay(Sample());
    // Returns a copy of the good text with the first match of a piece replaced. The piece must
    // occur: the check only records a failure, and replacing at npos then throws
    // std::out_of_range.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "the file is empty"},
        {"PK\x03\x04 binary", "line 1: not a hexhorde replay"},
        {replaced("hexhorde-replay 1", "hexhorde-replay 9"), "line 1: replay format 9 is not 1"},
        {replaced("seed 18446744073709551615", "seed 18446744073709551616"), "line 4: seed"},
        {replaced("screen 591 1280", "screen 591 0"), "line 5: the screen needs"},
        {replaced("mode window", "mode tv"), "line 7: mode is"},
        {replaced("step 0.0199999996", "step 0"), "line 8: the fixed step needs"},
        {replaced("t 40 0.0333333015", "t 40 -1"), "line 21: frame time \"-1\""},
        {replaced("t 40 0.0333333015", "t 1 0.5"), "line 21: frame 1 comes after frame 9"},
        {replaced("p 2 d ", "p 2 x "), "is not one of d m u D U"},
        {replaced("p 2 u 0 0.999", "p 2 u 0"), "needs x and y"},
        {replaced("p 2 u 0 0.999", "p 2 u nan 0.5"), "needs x and y"},
        {replaced("e 9 resize 600 1300", "e 9 resize 600"), "a resize needs"},
        {replaced("e 3 pause", "e 3 sleep"), "window event \"sleep\" is unknown"},
        {replaced("s 3 analytics 1", "s 3 analytics"), "an SDK line is"},
        {replaced("store i key\\swith\\sspaces 7", "store i key\\swith\\sspaces 7.5"), "is not a 32-bit integer"},
        {replaced("\\nsecond", "\\qsecond"), "store entry gamedata: a bad escape"},
        {replaced("store s empty", "store s empty\\q"), "line 12: a store entry needs a key"},
        {replaced("end 49 quit", "end 40 quit"), "frame 50 lies past the end at frame 40"},
        {good + "t 60 0.1\n", "\"t\" after the end line"},
        {good.substr(0, good.find("end 49")), "no end line (cut short?)"},
        {replaced("t 1 0.0166666675\n", ""), "frame time of frame 1"},
        {replaced("version 0.1\n", ""), "the header lacks"},
        {replaced("utc -5", "bogus -5"), "unknown line \"bogus\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseReplay(c.text, error)) << c.error;
        // The expected text is a fragment, so a case need not spell out the whole message.
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    testing_support::TempDir dir;
    std::string error;
    // Here the message starts with the path instead of a line number, since there is no text to
    // point into.
    EXPECT_FALSE(readReplay(dir.file("missing.replay"), error));
    EXPECT_EQ(error, dir.file("missing.replay") + ": cannot be read");
}

// Records four frames by hand, sends the recording through its text form, and plays it in a second
// world under Runtime. Both worlds get the same screen size, because the stored viewport fractions
// turn back into the same pixels only at that size.
TEST(Replay, ARecordingHandsBackThePixelsItSawAndOnlyChangedFrameTimes) {
    World recorded;
    recorded.app().screenResized(591, 1280);
    replayOf(recorded).startRecording(recorded, "test", "none", "pointer");
    // Odd positions: a viewport fraction that does not round back would move them.
    const std::vector<Vector2> at = {{0.0f, 0.0f}, {590.99994f, 1279.9999f}, {123.456f, 0.001f}, {300.3f, 777.7f}};
    // Input given before a tick belongs to the frame that tick runs: the press to frame 1, the two
    // moves to frame 2, the back key and the release to frame 3.
    recorded.input().pointerDown(at[0]);
    recorded.tick(1.0f / 60.0f);
    recorded.input().pointerMove(at[1]);
    recorded.input().pointerMove(at[2]);
    recorded.tick(1.0f / 60.0f);
    recorded.input().backKey(true);
    recorded.input().pointerUp(at[3]);
    recorded.tick(0.05f);
    recorded.tick(0.05f);
    std::string error;
    const std::optional<Replay> replay = parseReplay(formatReplay(replayOf(recorded).finishRecording(recorded)), error);
    ASSERT_TRUE(replay) << error;
    // The ticks last 1/60, 1/60, 0.05 and 0.05 seconds, so the time changes at frames 1 and 3
    // only.
    ASSERT_EQ(replay->frameTimes.size(), 2u) << "a frame time is written where it changes";
    EXPECT_EQ(replay->frameTimes[1].frame, 3u);
    ASSERT_EQ(replay->pointer.size(), 5u);
    EXPECT_EQ(replay->pointer[0].frame, 1u);
    // The back key shares one list with the pointer and keeps its place: it was pressed before the
    // release, so it comes fourth of the five events.
    EXPECT_EQ(replay->pointer[3].kind, PointerEvent::Kind::BackDown);
    // The last frame counts although it brought neither an event nor a new frame time.
    EXPECT_EQ(replay->frames, 4u);

    World played;
    played.app().screenResized(591, 1280);
    // With true the recording drives the pointer; the bot tests below pass false, where live input
    // drives it and is compared with the recording.
    replayOf(played).play(std::make_shared<const Replay>(*replay), true);
    HeadlessBackend headless;
    ReplayBackend backend(headless, std::make_shared<const Replay>(*replay));
    played.input().pointerDown(Vector2(5.0f, 5.0f));  // live input has no say in a playback
    // The limit stops the loop after the four recorded frames. The test passes no frame times
    // itself, so the clocks agree only if the recorded ones reach the world.
    Runtime(played, backend, RunLimits{replay->frames, std::nullopt}).run();
    // The frame times and the last frame's state match what the recorded world saw.
    EXPECT_DOUBLE_EQ(played.clock().realtimeSinceStartup(), recorded.clock().realtimeSinceStartup());
    // Compared exactly, not within a tolerance: the position must survive pixels to fraction to
    // text and back to the same float.
    EXPECT_EQ(played.input().pointerPosition().x, at[3].x);
    EXPECT_EQ(played.input().pointerPosition().y, at[3].y);
    EXPECT_EQ(played.input().backKeyHeld(), recorded.input().backKeyHeld());
    EXPECT_FALSE(played.input().pointerHeld());
}

// Compares the pointer after each of 30 frames, not just at the end. The replay skips the text
// form here, so a failure points at recording or playback rather than at the format.
TEST(Replay, PlaybackFeedsThePointerExactlyFrameByFrame) {
    // A component-free probe: what Input hands each frame, recorded and replayed.
    struct Seen {
        std::vector<Vector2> positions;
        std::vector<bool> held;
    };
    const auto watch = [](World& w, Seen& s) {
        s.positions.push_back(w.input().pointerPosition());
        s.held.push_back(w.input().pointerHeld());
    };
    World recorded;
    replayOf(recorded).startRecording(recorded, "test", "none", "pointer");
    Seen live;
    // Presses fall on frames 1, 8, 15, 22 and 29, moves on 3, 10, 17 and 24, releases on 5, 12, 19
    // and 26. The frames between have no events and must keep the earlier state, and the run ends
    // with the pointer held.
    for (int f = 1; f <= 30; ++f) {
        if (f % 7 == 1) recorded.input().pointerDown(Vector2(f * 13.37f, 1280.0f - f * 3.1f));
        if (f % 7 == 3) recorded.input().pointerMove(Vector2(f * 17.03f, f * 29.9f));
        if (f % 7 == 5) recorded.input().pointerUp(Vector2(f * 1.001f, f * 0.7f));
        recorded.tick(1.0f / 60.0f);
        watch(recorded, live);
    }
    auto replay = std::make_shared<const Replay>(replayOf(recorded).finishRecording(recorded));
    World played;
    replayOf(played).play(replay, true);
    Seen again;
    for (int f = 1; f <= 30; ++f) {
        // The loop starts at 1 because frameTime takes frame numbers as the recording counts them.
        played.tick(replay->frameTime(f));
        watch(played, again);
    }
    EXPECT_EQ(again.held, live.held);
    ASSERT_EQ(again.positions.size(), live.positions.size());
    for (std::size_t i = 0; i < live.positions.size(); ++i) {
        EXPECT_EQ(again.positions[i].x, live.positions[i].x) << "frame " << i + 1;
        EXPECT_EQ(again.positions[i].y, live.positions[i].y) << "frame " << i + 1;
    }
}

// The recording holds an empty frame 1 and a press in frame 2. The bot repeats both, then sends a
// press in frame 3, where the recording has already ended and so has 0 events.
TEST(Replay, ABotsPlaybackReportsOnceWhereItsPointerLeftTheRecording) {
    World recorded;
    replayOf(recorded).startRecording(recorded, "test", "none", "autoplay");
    recorded.tick(1.0f / 60.0f);
    recorded.input().pointerDown(Vector2(10.0f, 10.0f));
    recorded.tick(1.0f / 60.0f);
    auto replay = std::make_shared<const Replay>(replayOf(recorded).finishRecording(recorded));

    World played;
    replayOf(played).play(replay, false);
    played.tick(1.0f / 60.0f);
    played.input().pointerDown(Vector2(10.0f, 10.0f));  // the bot does the same: no divergence
    played.tick(1.0f / 60.0f);
    EXPECT_TRUE(replayOf(played).divergence().empty());
    played.input().pointerDown(Vector2(11.0f, 10.0f));  // and then something the recording lacks
    played.tick(1.0f / 60.0f);
    // A second stray event, in frame 4: the report must still name frame 3, and the log must still
    // count one error.
    played.input().pointerUp(Vector2(11.0f, 10.0f));
    played.tick(1.0f / 60.0f);
    EXPECT_EQ(replayOf(played).divergence(),
              "frame 3: the bot sent 1 pointer events the recording (0 events) does not hold in order");
    EXPECT_EQ(played.log().errorCount(), 1u);
    EXPECT_FALSE(played.input().pointerHeld()) << "the bot's own events still drive it";
}

// A bot's events need only appear in the recorded frame in the same order, with others allowed
// between them. Here the frame holds a move and a press; the bot sends just the press, and the
// unmatched move is no divergence.
TEST(Replay, ABotsPlaybackTakesTheLiveEventsAWindowRecordedBesideTheBots) {
    World recorded;
    replayOf(recorded).startRecording(recorded, "test", "none", "autoplay");
    recorded.input().pointerMove(Vector2(300.0f, -5.0f));  // the mouse entering the window
    recorded.input().pointerDown(Vector2(10.0f, 10.0f));   // the bot
    recorded.tick(1.0f / 60.0f);
    auto replay = std::make_shared<const Replay>(replayOf(recorded).finishRecording(recorded));

    World played;
    replayOf(played).play(replay, false);
    played.input().pointerDown(Vector2(10.0f, 10.0f));  // only the bot plays again
    played.tick(1.0f / 60.0f);
    EXPECT_TRUE(replayOf(played).divergence().empty()) << replayOf(played).divergence();
    EXPECT_TRUE(played.input().pointerHeld());
}

TEST(Replay, TheContentHashSeesNamesAndBytes) {
    testing_support::TempDir a, b;
    // The folders are made first because a file stream does not create them. The stream is a
    // temporary, closed at the end of its statement, so the bytes are written before the folder is
    // hashed.
    const auto write = [](const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    };
    write(a.file("units/actors.json"), "{}");
    write(a.file("levels/1.json"), "[1]");
    write(b.file("levels/1.json"), "[1]");
    write(b.file("units/actors.json"), "{}");
    const std::string hash = hashContentFolder(a.str());
    EXPECT_EQ(hash, hashContentFolder(b.str())) << "the same files, written in another order";
    EXPECT_EQ(hash.rfind("fnv1a64:", 0), 0u);
    write(b.file("units/actors.json"), "{ }");
    EXPECT_NE(hashContentFolder(b.str()), hash);
    // Puts the old bytes back, so that the rename alone must account for the different hash.
    write(b.file("units/actors.json"), "{}");
    std::filesystem::rename(b.file("levels/1.json"), b.file("levels/2.json"));
    EXPECT_NE(hashContentFolder(b.str()), hash);
}
