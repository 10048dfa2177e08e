// JSON text parsing and content-file loading with one-line errors.
#include "engine/json/Json.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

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

// Builds the same value as the library's own parse. Its builder inserts each key into the
// object as it is read, and the object's storage, which holds its keys const, copies every
// member (deep) each time it grows; this one gathers an object's members first and fills the
// object once, at its exact size. A repeated key keeps its first place and takes the last value,
// as there.
class ValueBuilder {
  public:
    explicit ValueBuilder(Json& result) : result_(result) {}

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) { return put(Json(value)); }
    bool string(Json::string_t& value) { return put(Json(std::move(value))); }
    bool binary(Json::binary_t& value) {
        Json v(Json::value_t::binary);
        *v.get_ptr<Json::binary_t*>() = std::move(value);
        return put(std::move(v));
    }
    bool start_object(std::size_t /*size*/) {
        open_.push_back(Open{true, {}, {}});
        return true;
    }
    bool key(Json::string_t& key) {
        open_.back().members.emplace_back(std::move(key), Json());
        return true;
    }
    bool end_object() {
        std::vector<std::pair<Json::string_t, Json>> members = std::move(open_.back().members);
        open_.pop_back();
        Json object(Json::value_t::object);
        auto& map = *object.get_ptr<Json::object_t*>();
        map.reserve(members.size());
        for (auto& [name, value] : members) map.emplace(std::move(name), Json()).first->second = std::move(value);
        return put(std::move(object));
    }
    bool start_array(std::size_t /*size*/) {
        open_.push_back(Open{false, {}, {}});
        return true;
    }
    bool end_array() {
        Json array(Json::value_t::array);
        *array.get_ptr<Json::array_t*>() = std::move(open_.back().elements);
        open_.pop_back();
        return put(std::move(array));
    }
    template <class Exception>
    bool parse_error(std::size_t /*byte*/, const std::string& /*token*/, const Exception& ex) {
        throw ex;
    }

  private:
    struct Open {
        bool object;
        std::vector<std::pair<Json::string_t, Json>> members;  ///< an object's, in reading order
        std::vector<Json> elements;                            ///< an array's
    };
    bool put(Json value) {
        if (open_.empty())
            result_ = std::move(value);
        else if (open_.back().object)
            open_.back().members.back().second = std::move(value);
        else
            open_.back().elements.push_back(std::move(value));
        return true;
    }
    Json& result_;
    std::vector<Open> open_;
};

}  // namespace

std::optional<Json> parseJson(std::string_view text, std::string& error) {
    if (refused(text, error) != std::string_view::npos) return std::nullopt;
    try {
        Json value;
        ValueBuilder builder(value);
        Json::sax_parse(text.begin(), text.end(), &builder);
        return value;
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

namespace {

std::optional<Json> readJsonFile(const std::string& file, std::string& error) {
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

// The one live memo: its folder and what it kept, by normalised path.
struct Memo {
    std::string prefix;  ///< the folder, normalised, with a trailing separator
    std::unordered_map<std::string, Json> kept;
};
std::mutex memoMutex;
Memo* liveMemo = nullptr;

std::string normalised(const std::string& file) { return std::filesystem::path(file).lexically_normal().string(); }

}  // namespace

JsonFileMemo::JsonFileMemo(const std::string& root) {
    std::string prefix = normalised(root);
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    const std::lock_guard<std::mutex> lock(memoMutex);
    if (liveMemo) throw std::logic_error("a JsonFileMemo is already alive");
    liveMemo = new Memo{std::move(prefix), {}};
}

JsonFileMemo::~JsonFileMemo() {
    const std::lock_guard<std::mutex> lock(memoMutex);
    delete liveMemo;
    liveMemo = nullptr;
}

const Json* parsedJsonFile(const std::string& file, std::optional<Json>& own, std::string& error) {
    {
        const std::lock_guard<std::mutex> lock(memoMutex);
        if (liveMemo) {
            std::string key = normalised(file);
            if (key.compare(0, liveMemo->prefix.size(), liveMemo->prefix) == 0) {
                const auto found = liveMemo->kept.find(key);
                if (found != liveMemo->kept.end()) return &found->second;
                std::optional<Json> value = readJsonFile(file, error);
                if (!value) return nullptr;
                // Nodes stay put when the map grows, so the pointer holds while the memo lives.
                return &liveMemo->kept.emplace(std::move(key), std::move(*value)).first->second;
            }
        }
    }
    own = readJsonFile(file, error);
    return own ? &*own : nullptr;
}

std::optional<Json> loadJsonFile(const std::string& file, std::string& error) {
    std::optional<Json> own;
    const Json* value = parsedJsonFile(file, own, error);
    if (!value) return std::nullopt;
    if (own) return own;
    return *value;
}

}  // namespace engine
