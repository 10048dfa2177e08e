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

// The byte where `text` nests arrays and objects deeper than kMaxJsonDepth or holds a NUL byte,
// with its one-line `error`, or npos. Parsing itself is not recursive, but copying or printing a value is: a hostile
// text a million brackets deep would end the game on a stack overflow instead of giving its one line. The library reads
// a NUL as the end of the text, so a torn write's padding would pass unseen.
std::size_t refused(std::string_view text, std::string& error) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') {
            error = "(root): not valid JSON at " + position(text, i + 1) + ": a NUL byte";
            return i;
        }
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                error = "(root): nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " +
                        position(text, i + 1);
                return i;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::optional<Json> parseJson(std::string_view text, std::string& error) {
    if (refused(text, error) != std::string_view::npos) return std::nullopt;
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
