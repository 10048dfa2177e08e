// Log sink: keeps recent lines, counts errors, renders and echoes them on the main thread.
#include "engine/log/Log.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace engine {

// --- rendering -------------------------------------------------------------------------------

namespace {

/// SGR parameters of a named colour; empty when the name is not one we know.
std::string namedColour(std::string_view name) {
    // Names match exactly, in lower case. The values are bare SGR parameters, which sgr() wraps
    // into a full escape; orange has no basic code and uses entry 208 of the 256-colour palette.
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"black", "30"},   {"red", "31"},     {"green", "32"},  {"yellow", "33"},       {"blue", "34"},
        {"magenta", "35"}, {"fuchsia", "35"}, {"purple", "35"}, {"cyan", "36"},         {"aqua", "36"},
        {"white", "37"},   {"grey", "90"},    {"gray", "90"},   {"orange", "38;5;208"}, {"lime", "92"},
    };
    for (const auto& [n, code] : kNames)
        if (n == name) return std::string(code);
    return {};
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// "#RRGGBB" or "#RRGGBBAA" as a 24-bit foreground; empty when malformed.
std::string hexColour(std::string_view value) {
    // Both lengths include the '#', which the caller has already checked.
    if (value.size() != 7 && value.size() != 9) return {};
    std::string out = "38;2";
    // Stops after the six RGB digits, so an alpha pair is dropped: "#FF8000" gives
    // "38;2;255;128;0".
    for (std::size_t i = 1; i < 7; i += 2) {
        const int hi = hexDigit(value[i]);
        const int lo = hexDigit(value[i + 1]);
        if (hi < 0 || lo < 0) return {};
        out += ';' + std::to_string(hi * 16 + lo);
    }
    return out;
}

// Strips one pair of matching quotes; the result is a view into the caller's text.
std::string_view unquoted(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::string sgr(std::string_view params) { return "\x1b[" + std::string(params) + "m"; }

}  // namespace

// One pass over the text: known tags are removed and, with colour on, replaced by escapes, while
// anything else is copied as it stands.
std::string renderMarkup(std::string_view text, bool colour) {
    std::string out;
    out.reserve(text.size());
    std::vector<std::string> colours;  // open colours, innermost last; "" = a name we cannot show
    int bold = 0;
    int italic = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        // A '<' with no '>' after it is plain text.
        const std::size_t close = ch == '<' ? text.find('>', i + 1) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out += ch;
            ++i;
            continue;
        }
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        std::string escape;
        bool known = true;
        if (tag.rfind("color=", 0) == 0 && tag.size() > 6) {
            const std::string_view value = unquoted(tag.substr(6));
            std::string code = value.front() == '#' ? hexColour(value) : namedColour(value);
            escape = code.empty() ? std::string() : sgr(code);
            // Pushed even when empty, so that the matching </color> pops this entry and not the
            // enclosing colour.
            colours.push_back(std::move(code));
        } else if (tag == "/color") {
            if (!colours.empty()) colours.pop_back();
            // Back to the enclosing colour, or the terminal's own.
            std::string outer;
            // Walks outwards past the empty entries: with blue inside an unknown name inside red,
            // closing blue restores "31". If nothing is left, 39 selects the default foreground.
            for (auto it = colours.rbegin(); it != colours.rend() && outer.empty(); ++it) outer = *it;
            escape = sgr(outer.empty() ? "39" : outer);
        } else if (tag == "b") {
            ++bold;
            escape = sgr("1");
        } else if (tag == "/b") {
            // Only the outermost </b> switches bold off, as SGR 22 would end it for the enclosing
            // <b> too. A stray </b> vanishes without effect.
            if (bold > 0 && --bold == 0) escape = sgr("22");
        } else if (tag == "i") {
            ++italic;
            escape = sgr("3");
        } else if (tag == "/i") {
            if (italic > 0 && --italic == 0) escape = sgr("23");
        } else if (!(tag.rfind("size=", 0) == 0 && tag.size() > 5) && tag != "/size") {
            known = false;
        }
        if (!known) {
            // Emits just the '<' and moves on by one, so a real tag before the same '>' is still
            // found: in "a < b <b>c</b>" the first '<' stays and the bold works.
            out += ch;
            ++i;
            continue;
        }
        if (colour) out += escape;
        i = close + 1;
    }
    // A tag left open must not colour the next line.
    if (colour && (!colours.empty() || bold > 0 || italic > 0)) out += sgr("0");
    return out;
}

std::string formatConsoleLine(Severity severity, std::uint64_t frame, std::string_view text, bool colour) {
    char head[32];
    // Frame 42 gives "[     42] ". Even a 20-digit frame number fits the buffer.
    std::snprintf(head, sizeof head, "[%7llu] ", static_cast<unsigned long long>(frame));
    std::string out = head;
    if (severity == Severity::Error)
        out += colour ? "\x1b[1;31mE\x1b[0m " : "E ";
    else
        out += "I ";
    out += renderMarkup(text, colour);
    return out;
}

// --- the log ---------------------------------------------------------------------------------

namespace {
// Counted per thread, so scopes may nest; while above zero, write() queues even on the owner
// thread.
thread_local int tWorkerScopes = 0;
bool stderrWantsColour() { return ::isatty(::fileno(stderr)) == 1 && std::getenv("NO_COLOR") == nullptr; }
}  // namespace

// The constructing thread becomes the owner, the one whose lines are delivered at once.
Log::Log(bool echo)
    : owner_(std::this_thread::get_id()), echo_(echo), colour_(stderrWantsColour()), sink_([](const std::string& line) {
          std::fwrite(line.data(), 1, line.size(), stderr);
          std::fputc('\n', stderr);
      }) {}

Log::~Log() { flush(); }

// The scope must end on the thread that began it, since each thread has its own counter.
Log::WorkerScope::WorkerScope() { ++tWorkerScopes; }
Log::WorkerScope::~WorkerScope() { --tWorkerScopes; }

void Log::Receivers::deliver(const LogLine& line) const {
    // The console gets rendered text, the listener the raw line with its markup, even when echo is
    // off.
    if (echo && sink) sink(formatConsoleLine(line.severity, frame, line.text, colour));
    if (listener) listener(line);
}

// Call with mutex_ held; the copies let delivery go on after it is released.
Log::Receivers Log::receivers() const { return {sink_, listener_, echo_, colour_, frame_}; }

void Log::write(Severity severity, std::string_view text) {
    LogLine line{severity, std::string(text)};
    Receivers to;
    {
        std::lock_guard lock(mutex_);
        if (severity == Severity::Error) ++errors_;
        lines_.push_back(line);
        // Dropping the oldest line does not lower errors_, so errorCount() may exceed the errors
        // still kept.
        if (lines_.size() > kKept) lines_.pop_front();
        if (std::this_thread::get_id() != owner_ || tWorkerScopes > 0) {
            // Other threads and worker scopes never run a receiver here; the line waits for
            // flush(). With no echo and no listener it is not queued, so the queue cannot grow
            // unread.
            if (echo_ || listener_) pending_.push_back(std::move(line));
            return;
        }
        to = receivers();
    }
    // Outside the lock: a receiver may log in turn.
    to.deliver(line);
}

// Runs the receivers on the calling thread. Queued lines show the frame current at the flush, not
// the one they were written in, and may come after newer lines the owner wrote directly.
void Log::flush() {
    std::vector<LogLine> pending;
    Receivers to;
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return;
        // Taking the whole queue under the lock lets receivers log during delivery; lines queued
        // meanwhile wait for the next flush.
        pending.swap(pending_);
        to = receivers();
    }
    for (const LogLine& line : pending) to.deliver(line);
}

void Log::setEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

void Log::setConsole(ConsoleSink sink, bool colour) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
    colour_ = colour;
}

void Log::setFrame(std::uint64_t frame) {
    std::lock_guard lock(mutex_);
    frame_ = frame;
}

std::vector<LogLine> Log::lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

std::size_t Log::errorCount() const {
    std::lock_guard lock(mutex_);
    return errors_;
}

// Takes no lock itself, because count() locks the same mutex.
bool Log::contains(std::string_view fragment) const { return count(fragment) > 0; }

// Searches only the lines still kept, in their raw text with markup.
std::size_t Log::count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

// Leaves pending_ alone, so lines already queued are still delivered by the next flush.
void Log::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    errors_ = 0;
}

// A delivery already under way keeps its own copy of the former listener and may still call it
// after this returns.
void Log::setListener(std::function<void(const LogLine&)> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

}  // namespace engine
