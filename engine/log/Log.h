// Information and error lines. Every line is kept (the last few thousand) so tests and tools
// can read what was written; echo to stderr is a setting. Thread-safe: the SDK stand-ins log
// from their worker threads.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Severity { Info, Error };

struct LogLine {
    Severity severity;
    std::string text;
};

class Log {
  public:
    explicit Log(bool echo = false) : echo_(echo) {}

    void info(std::string_view text) { write(Severity::Info, text); }
    void error(std::string_view text) { write(Severity::Error, text); }
    void write(Severity severity, std::string_view text);

    void setEcho(bool echo);
    /// A copy of the kept lines, oldest first.
    std::vector<LogLine> lines() const;
    std::size_t errorCount() const;
    /// True when some kept line contains `fragment`.
    bool contains(std::string_view fragment) const;
    std::size_t count(std::string_view fragment) const;
    void clear();
    /// Extra receiver of every line (the window's console, a tool's progress display).
    void setListener(std::function<void(const LogLine&)> listener);

  private:
    static constexpr std::size_t kKept = 5000;
    mutable std::mutex mutex_;
    bool echo_;
    std::deque<LogLine> lines_;
    std::size_t errors_ = 0;
    std::function<void(const LogLine&)> listener_;
};

}  // namespace engine
