// JSON text parsing and content-file loading with one-line errors.
#include "engine/json/Json.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {

// "line L column C" of a byte offset, which is what an author can find in an editor.
std::string position(std::string_view text, std::size_t byte) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + " column " + std::to_string(column);
}

// Byte offset where arrays and objects first nest deeper than the limit, or npos. Strings are
// skipped, brackets inside them do not count.
std::size_t tooDeep(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::optional<Json> parseJson(std::string_view text, std::string& error) {
    // The library parses any depth, but copying, comparing and printing a value recurse once per
    // level: a deep enough file would end the process on a stack overflow.
    if (const std::size_t at = tooDeep(text); at != std::string_view::npos) {
        error = "(root): nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " + position(text, at + 1);
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // Keep the library's reason, not its error-code prefix.
        if (const auto at = what.find("syntax error"); at != std::string::npos) what = what.substr(at);
        error = "(root): not valid JSON at " + position(text, e.byte) + ": " + what;
        return std::nullopt;
    } catch (const std::exception& e) {
        // A number that parses but no double holds (1e999), and anything else the library
        // refuses: the caller gets its one line, never an exception that ends the game.
        std::string what = e.what();
        if (const auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
        error = "(root): not valid JSON: " + what;
        return std::nullopt;
    }
}

std::optional<Json> loadJsonFile(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": (file): cannot be read";
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string parseError;
    std::optional<Json> value = parseJson(buffer.str(), parseError);
    if (!value) {
        error = file + ": " + parseError;
        return std::nullopt;
    }
    return value;
}

}  // namespace engine
