// The log: console rendering of markup, severity and frame; lines from other threads kept at once
// but printed only by the main thread, in the order written; the world and the runtime flush.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Checks the log in layers: renderMarkup and formatConsoleLine as plain functions, then Log with a
// captured console, then a World run by a Runtime. A line is stored as soon as it is written,
// whichever thread writes it, but reaches the console and the listener on the main thread. Lines
// from other threads therefore wait for flush, which the last test leaves to the frame loop.
// Stored lines keep their markup, and the console gets the rendered form.
struct MarkupCase {
    const char* text;
    const char* plain;
    const char* coloured;
};

// The console as a test sees it.
struct Console {
    std::vector<std::string> lines;
    // The callback holds this, so the Console must stay where it is and outlive whatever the log
    // still has to print, including lines that come out when the log is destroyed.
    void attach(Log& log, bool colour = false) {
        log.setEcho(true);
        log.setConsole([this](const std::string& line) { lines.push_back(line); }, colour);
    }
};

}  // namespace

TEST(LogRendering, MarkupBecomesColourOrVanishes) {
    // With colour off the tags disappear; with it on they become terminal codes. #FF8000 gives
    // 255, 128 and 0 in the 38;2 form, 39 goes back to the default text colour, and 22 and 23 end
    // bold and italic. A tag left open adds a full reset, code 0, at the end.
    const MarkupCase cases[] = {
        {"plain text", "plain text", "plain text"},
        {"<color=green>[ADS]</color> Show banner", "[ADS] Show banner", "\x1b[32m[ADS]\x1b[39m Show banner"},
        {"<color=red>a</color><color=#FF8000>b</color>", "ab", "\x1b[31ma\x1b[39m\x1b[38;2;255;128;0mb\x1b[39m"},
        {"<color=\"yellow\">q</color>", "q", "\x1b[33mq\x1b[39m"},
        // the inner colour closes back to the outer one, not to the terminal's
        {"<color=red>x<color=blue>y</color>z</color>", "xyz", "\x1b[31mx\x1b[34my\x1b[31mz\x1b[39m"},
        {"<b>bold</b> <i>it</i>", "bold it", "\x1b[1mbold\x1b[22m \x1b[3mit\x1b[23m"},
        {"<size=40>big</size>", "big", "big"},
        // a colour we cannot show is still markup
        {"<color=teal>t</color>", "t", "t\x1b[39m"},
        // not markup: stays as written
        {"a < b > c", "a < b > c", "a < b > c"},
        {"<none> <color> <color=> x<", "<none> <color> <color=> x<", "<none> <color> <color=> x<"},
        {"<color=green", "<color=green", "<color=green"},
        // left open: reset so the next line starts clean
        {"<color=green>open", "open", "\x1b[32mopen\x1b[0m"},
        {"<b>open", "open", "\x1b[1mopen\x1b[0m"},
        {"stray </color></b>", "stray ", "stray \x1b[39m"},
    };
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(renderMarkup(c.text, false), c.plain);
        EXPECT_EQ(renderMarkup(c.text, true), c.coloured);
    }
}

TEST(LogRendering, ConsoleLineCarriesFrameAndSeverity) {
    struct Case {
        Severity severity;
        std::uint64_t frame;
        const char* text;
        bool colour;
        const char* line;
    };
    // The frame is padded to seven places, so 1234 gets three spaces in front. With colour on, the
    // codes wrap the severity letter and leave the message plain.
    const Case cases[] = {
        {Severity::Info, 0, "hexhorde: ran 1 frames", false, "[      0] I hexhorde: ran 1 frames"},
        {Severity::Info, 1234, "<color=green>[ADS]</color> Show banner", false, "[   1234] I [ADS] Show banner"},
        {Severity::Error, 7, "records: bad", false, "[      7] E records: bad"},
        {Severity::Error, 7, "bad", true, "[      7] \x1b[1;31mE\x1b[0m bad"},
        {Severity::Info, 12345678, "", false, "[12345678] I "},  // wider than the column: grows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(formatConsoleLine(c.severity, c.frame, c.text, c.colour), c.line);
    }
}

TEST(Log, KeepsTextAsWrittenAndPrintsMainThreadLinesAtOnce) {
    Log log;
    Console console;
    console.attach(log);
    std::vector<std::string> heard;
    // The listener gets the text with its markup, unlike the console.
    log.setListener([&](const LogLine& l) { heard.push_back(l.text); });
    log.setFrame(3);
    log.info("<color=green>[ADS]</color> Show banner");
    log.error("broken");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "<color=green>[ADS]</color> Show banner");
    EXPECT_EQ(log.lines()[1].severity, Severity::Error);
    EXPECT_EQ(log.errorCount(), 1u);
    EXPECT_EQ(console.lines, (std::vector<std::string>{"[      3] I [ADS] Show banner", "[      3] E broken"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"<color=green>[ADS]</color> Show banner", "broken"}));

    // Echo governs the console alone: the next line is not printed but is still stored.
    log.setEcho(false);
    log.info("quiet");
    EXPECT_EQ(console.lines.size(), 2u);
    EXPECT_TRUE(log.contains("quiet"));
}

TEST(Log, WorkerLinesWaitForTheMainThreadThenPrintInOrderWithThatFrame) {
    constexpr int kLines = 200;
    Log log;
    Console console;
    console.attach(log);
    std::vector<std::string> heard;
    log.setListener([&](const LogLine& l) { heard.push_back(l.text); });
    // Set to 41 for the writing and 42 for the flush, so the printed number shows which of the two
    // is used.
    log.setFrame(41);
    std::thread worker([&] {
        for (int i = 0; i < kLines; ++i) log.info("<b>line</b> " + std::to_string(i));
    });
    // Joining first means that all 200 lines are written before the checks, so an empty console
    // cannot be down to timing.
    worker.join();

    // Kept at once, in order; nothing printed or heard yet.
    const std::vector<LogLine> kept = log.lines();
    ASSERT_EQ(kept.size(), std::size_t{kLines});
    EXPECT_EQ(kept[5].text, "<b>line</b> 5");
    EXPECT_TRUE(console.lines.empty());
    EXPECT_TRUE(heard.empty());

    log.setFrame(42);
    log.flush();
    ASSERT_EQ(console.lines.size(), std::size_t{kLines});
    // The frame is the one at the flush, 42, even though the lines were written during 41.
    for (int i = 0; i < kLines; ++i) EXPECT_EQ(console.lines[i], "[     42] I line " + std::to_string(i));
    EXPECT_EQ(heard.size(), std::size_t{kLines});

    log.flush();  // nothing twice
    EXPECT_EQ(console.lines.size(), std::size_t{kLines});
}

TEST(Log, ConcurrentWritersKeepEveryLineAndEachThreadsOrder) {
    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    Log log;
    Console console;
    console.attach(log);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i) {
                const std::string text = std::to_string(t) + ":" + std::to_string(i);
                // True for 0, 10 and so on up to 490: 50 errors per thread, 200 in all.
                if (i % 10 == 0)
                    log.error(text);
                else
                    log.info(text);
            }
        });
    // The main thread writes and flushes while they run.
    for (int i = 0; i < 50; ++i) {
        // Printing from here while the workers add lines puts the storing and the flushing under
        // contention.
        log.info("main " + std::to_string(i));
        log.flush();
    }
    for (auto& w : workers) w.join();
    // Workers may have written after the loop's last flush; without this one those lines would be
    // missing from the console count.
    log.flush();

    // 4 threads with 500 lines each and 50 from the main thread make 2050.
    EXPECT_EQ(log.lines().size(), std::size_t{kThreads * kLines + 50});
    EXPECT_EQ(log.errorCount(), std::size_t{kThreads * kLines / 10});
    ASSERT_EQ(console.lines.size(), std::size_t{kThreads * kLines + 50});
    // Per thread, the stored and the printed order are the order written.
    auto inOrder = [](const std::vector<std::string>& texts, int thread) {
        const std::string prefix = std::to_string(thread) + ":";
        int next = 0;
        for (const std::string& t : texts) {
            const std::size_t at = t.find(prefix);
            // Skips lines of other writers. The prefix must open the text or follow a space, as it
            // does after the severity letter on the console; otherwise 1: would also match inside
            // 11:5.
            if (at == std::string::npos || (at > 0 && t[at - 1] != ' ')) continue;
            // Each match must carry the next number, so 2:7 is accepted only straight after 2:6; a
            // lost, repeated or swapped line fails here.
            if (t.substr(at + prefix.size()) != std::to_string(next)) return false;
            ++next;
        }
        // Catches lines missing at the end, which the loop cannot notice.
        return next == kLines;
    };
    std::vector<std::string> stored;
    for (const LogLine& l : log.lines()) stored.push_back(l.text);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(inOrder(stored, t)) << "stored, thread " << t;
        EXPECT_TRUE(inOrder(console.lines, t)) << "console, thread " << t;
    }
}

TEST(Log, LinesStillQueuedPrintWhenTheLogGoes) {
    // Declared outside the block so that it is still there when the log's destructor prints into
    // it.
    Console console;
    {
        Log log;
        console.attach(log);
        log.setFrame(9);
        // Joined within the statement, so the line is already queued when the console is checked.
        std::thread([&] { log.error("late"); }).join();
        EXPECT_TRUE(console.lines.empty());
    }
    EXPECT_EQ(console.lines, (std::vector<std::string>{"[      9] E late"}));
}

namespace {

// Writes one line from a short-lived thread in the frame given, and another as the game quits.
class ThreadedWriter : public Component {
  public:
    explicit ThreadedWriter(GameObject& owner) : Component(owner) {}
    std::uint64_t writeInFrame = 2;
    void onUpdate() override {
        // Counts before comparing, so the first update is frame 1 and the default writes in the
        // second.
        if (++frames_ == writeInFrame) fromThread("<color=green>[SDK]</color> done");
    }
    void onApplicationQuit() override { fromThread("quit line"); }

  private:
    void fromThread(const std::string& text) {
        Log& log = world().log();
        // The log is looked up on the calling thread and the text is copied into the new one.
        // Joining at once puts the line in the queue before the update ends, so the frame it
        // prints in is certain.
        std::thread([&log, text] { log.info(text); }).join();
    }
    std::uint64_t frames_ = 0;
};

}  // namespace

TEST(Log, TheWorldFlushesAtTheEndOfEachFrameAndTheRuntimeAtQuit) {
    World world;
    Console console;
    console.attach(world.log());
    world.createObject("writer").addComponent<ThreadedWriter>();

    world.log().info("before the first frame");
    HeadlessBackend backend;
    // Three frames: the line from the second prints with that frame's number, and the one written
    // at quit with the last, 3.
    Runtime runtime(world, backend, RunLimits{3, std::nullopt});
    runtime.run();
    // Nothing here calls flush by hand, so the two thread lines can appear only if the world and
    // the runtime do it.
    EXPECT_EQ(console.lines, (std::vector<std::string>{
                                 "[      0] I before the first frame",
                                 "[      2] I [SDK] done",
                                 "[      3] I quit line",
                             }));
    EXPECT_TRUE(world.log().contains("<color=green>[SDK]</color> done"));
}
