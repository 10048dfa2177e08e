// Information and error lines. Every line is kept (the last few thousand) so tests and tools
// can read what was written, exactly as written (markup included); echo to the console is a
// setting. Thread-safe: the SDK stand-ins log from their worker threads.
//
// The console sees a rendered line: "[  frame] I text" or "[  frame] E text", the markup turned
// into terminal colour or dropped. Only the thread that made the log (the main thread) prints:
// a line written there prints at once with the current frame; a line written on another thread
// is kept at once but waits in a queue until the main thread flushes (once per frame, and at
// shutdown), so the console never depends on when a worker happened to run. Work a worker hands
// to the main thread to run in its place (a build without threads) writes inside a WorkerScope,
// and its lines wait in the same queue, so the console reads the same either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

enum class Severity { Info, Error };

struct LogLine {
    Severity severity;
    std::string text;
};

/// The line's markup (<color=NAME>, <color=#RRGGBB>, </color>, <b>, <i>, <size=N> and their
/// closing tags) as ANSI escapes when `colour`, else removed. Anything else that looks like a
/// tag ("<none>", "a < b") is text and stays.
std::string renderMarkup(std::string_view text, bool colour);
/// One console line, without newline: the frame right-aligned in brackets, the severity
/// letter (I or E) and the rendered text.
std::string formatConsoleLine(Severity severity, std::uint64_t frame, std::string_view text, bool colour);

class Log {
  public:
    /// Receives each rendered console line, without newline.
    using ConsoleSink = std::function<void(const std::string& line)>;

    /// The constructing thread is the one that prints. The console is stderr, coloured when it
    /// is a terminal and NO_COLOR is unset.
    explicit Log(bool echo = false);
    /// Prints what worker threads left queued.
    ~Log();

    /// While one lives, lines this thread writes (to any log) wait for the next flush, as a
    /// worker thread's do. Scopes nest.
    class WorkerScope {
      public:
        WorkerScope();
        ~WorkerScope();
        WorkerScope(const WorkerScope&) = delete;
        WorkerScope& operator=(const WorkerScope&) = delete;
    };

    void info(std::string_view text) { write(Severity::Info, text); }
    void error(std::string_view text) { write(Severity::Error, text); }
    void write(Severity severity, std::string_view text);

    void setEcho(bool echo);
    /// Replaces the console (tests, tools); `colour` picks escapes or plain text.
    void setConsole(ConsoleSink sink, bool colour);
    /// The frame stamped on console lines from now on (the world sets it as each frame begins).
    void setFrame(std::uint64_t frame);
    /// Main thread only: prints the lines other threads wrote since the last flush, in the order
    /// written, stamped with the current frame.
    void flush();

    /// A copy of the kept lines, oldest first.
    std::vector<LogLine> lines() const;
    std::size_t errorCount() const;
    /// True when some kept line contains `fragment`.
    bool contains(std::string_view fragment) const;
    std::size_t count(std::string_view fragment) const;
    void clear();
    /// Extra receiver of every line (the window's console, a tool's progress display); called on
    /// the main thread, like the console.
    void setListener(std::function<void(const LogLine&)> listener);

  private:
    /// What printing a line needs, copied under the lock so that receivers run outside it.
    struct Receivers {
        ConsoleSink sink;
        std::function<void(const LogLine&)> listener;
        bool echo = false;
        bool colour = false;
        std::uint64_t frame = 0;
        void deliver(const LogLine& line) const;
    };
    Receivers receivers() const;  ///< [the lock held]

    static constexpr std::size_t kKept = 5000;
    mutable std::mutex mutex_;
    const std::thread::id owner_;
    bool echo_;
    bool colour_;
    ConsoleSink sink_;
    std::uint64_t frame_ = 0;
    std::deque<LogLine> lines_;
    std::vector<LogLine> pending_;  ///< written off the main thread, not yet printed
    std::size_t errors_ = 0;
    std::function<void(const LogLine&)> listener_;
};

}  // namespace engine
