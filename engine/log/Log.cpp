// Log sink: keeps recent lines, counts errors, optionally echoes to stderr.
#include "engine/log/Log.h"

#include <iostream>

namespace engine {

void Log::write(Severity severity, std::string_view text) {
    std::function<void(const LogLine&)> listener;
    LogLine line{severity, std::string(text)};
    {
        std::lock_guard lock(mutex_);
        if (severity == Severity::Error) ++errors_;
        if (echo_) (severity == Severity::Error ? std::cerr << "[error] " : std::cerr) << line.text << '\n';
        lines_.push_back(line);
        if (lines_.size() > kKept) lines_.pop_front();
        listener = listener_;
    }
    if (listener) listener(line);
}

void Log::setEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

std::vector<LogLine> Log::lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

std::size_t Log::errorCount() const {
    std::lock_guard lock(mutex_);
    return errors_;
}

bool Log::contains(std::string_view fragment) const { return count(fragment) > 0; }

std::size_t Log::count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

void Log::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    errors_ = 0;
}

void Log::setListener(std::function<void(const LogLine&)> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

}  // namespace engine
