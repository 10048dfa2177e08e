// Window events scheduled for a headless run (--events): the list is read whole or refused with
// its bad item named, and the script hands each event over at its frame only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "engine/scene/World.h"

namespace {

using Kind = engine::BackendEvent::Kind;

TEST(EventList, ReadsNamedEventsAtFramesAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::vector<engine::ScheduledEvent> want;  ///< empty: refused
    };
    // Near misses matter most here: 1x must not read as frame 1, pausee must not match pause,
    // frames start at 1, and a number too large for 64 bits must not wrap round. One trailing
    // comma spoils the whole list.
    const Case cases[] = {
        {"pause@600", {{600, Kind::Pause}}},
        {"pause@2,resume@3,focus-lost@3,focus-gained@9",
         {{2, Kind::Pause}, {3, Kind::Resume}, {3, Kind::FocusLost}, {9, Kind::FocusGained}}},
        {"", {}},
        {"pause", {}},
        {"pause@", {}},
        {"pause@0", {}},
        {"pause@-3", {}},
        {"pause@1x", {}},
        {"pause@99999999999999999999999", {}},
        {"quit@5", {}},
        {"pausee@5", {}},
        {"pause@5,", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto events = engine::parseEventList(c.text, error);
        // An empty list doubles as the mark for refusal, which works because even an empty text is
        // refused rather than read as no events.
        if (c.want.empty()) {
            EXPECT_FALSE(events.has_value());
            // Searching backwards from position 0 can match only at the start, so this is a
            // starts-with test.
            EXPECT_EQ(error.rfind("--events: \"", 0), 0u) << error;
            continue;
        }
        ASSERT_TRUE(events.has_value()) << error;
        // Must stop the test on a mismatch, since the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(events->size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ((*events)[i].frame, c.want[i].frame);
            EXPECT_EQ((*events)[i].kind, c.want[i].kind);
        }
    }
    std::string error;
    const auto line = engine::parseCommandLine({"--headless", "--events", "pause@4,resume@6"}, error);
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_EQ(line->events.size(), 2u);
    EXPECT_FALSE(engine::parseCommandLine({"--events", "nap@4"}, error).has_value());
}

TEST(EventList, TheScriptQueuesEachEventAtItsFrameOnly) {
    engine::World world;
    // Two events share frame 4 to show that they come out in list order.
    const auto script = engine::scheduledEventScript({{2, Kind::Pause}, {4, Kind::Resume}, {4, Kind::FocusLost}});
    // Indexed by frame number: slot 0 stays unused because frames count from 1.
    std::vector<std::vector<Kind>> seen(6);
    for (std::uint64_t frame = 1; frame <= 5; ++frame) {
        // New for each frame, so an event handed over twice would show up again in a later slot.
        std::vector<engine::BackendEvent> events;
        script(world, frame, events);
        for (const auto& e : events) seen[frame].push_back(e.kind);
    }
    EXPECT_TRUE(seen[1].empty());
    EXPECT_EQ(seen[2], std::vector<Kind>{Kind::Pause});
    EXPECT_TRUE(seen[3].empty());
    EXPECT_EQ(seen[4], (std::vector<Kind>{Kind::Resume, Kind::FocusLost}));
    EXPECT_TRUE(seen[5].empty());
}

}  // namespace
