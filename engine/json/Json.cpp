// JSON text parsing and content-file loading with one-line errors.
#include "engine/json/Json.h"

#include <array>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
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

// Reads the texts the game writes and authors (plain JSON, no deeper than kMaxJsonDepth) straight
// into values, several times faster than the library's reader, which keeps a copy of every token
// and checks each byte through a virtual input. It gives up on anything it is not sure to read
// exactly as the library does (a syntax error, a NUL, nesting too deep, a \u escape of a
// surrogate, a malformed UTF-8 byte, an integer no 64 bits hold): parseJson then reads the text
// the library's way, so values and error lines are the library's in every case.
// What each byte is to the reader, one look-up instead of a chain of comparisons per byte.
enum ByteKind : unsigned char { kPlain = 0, kSpace = 1, kStringStop = 2 };
constexpr std::array<unsigned char, 256> kByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (int c = 0; c < 256; ++c) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') kinds[static_cast<std::size_t>(c)] |= kSpace;
        // Where a run of plain string bytes ends: the close, an escape, a control byte, UTF-8.
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) kinds[static_cast<std::size_t>(c)] |= kStringStop;
    }
    return kinds;
}();

class FastReader {
  public:
    FastReader(std::string_view text, char decimalPoint)
        : p_(text.data()),
          end_(text.data() + text.size()),
          decimalPoint_(decimalPoint),
          members_(kMaxJsonDepth),
          items_(kMaxJsonDepth) {}

    bool read(Json& out) {
        skipSpace();
        if (!value(out, 0)) return false;
        skipSpace();
        return p_ == end_;
    }

  private:
    using Members = std::vector<std::pair<std::string, Json>>;

    const char* p_;
    const char* end_;
    char decimalPoint_;
    /// An object's members while it is read, one list per depth, reused; never resized, so a
    /// place in one stays put while deeper objects are read.
    std::vector<Members> members_;
    /// An array's items while it is read, the same way.
    std::vector<Json::array_t> items_;

    void skipSpace() {
        while (p_ != end_ && (kByteKinds[static_cast<unsigned char>(*p_)] & kSpace)) ++p_;
    }

    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    bool value(Json& out, std::size_t depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return object(out, depth + 1);
            case '[':
                return array(out, depth + 1);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = Json(std::move(s));
                return true;
            }
            case 't':
                if (!literal("true")) return false;
                out = Json(true);
                return true;
            case 'f':
                if (!literal("false")) return false;
                out = Json(false);
                return true;
            case 'n':
                if (!literal("null")) return false;
                out = Json(nullptr);
                return true;
            default:
                return number(out);
        }
    }

    bool object(Json& out, std::size_t depth) {
        if (depth > kMaxJsonDepth) return false;
        ++p_;  // '{'
        Members& members = members_[depth - 1];
        members.clear();
        skipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
        } else {
            for (;;) {
                skipSpace();
                if (p_ == end_ || *p_ != '"') return false;
                std::string key;
                if (!string(key)) return false;
                skipSpace();
                if (p_ == end_ || *p_ != ':') return false;
                ++p_;
                skipSpace();
                // A repeated key keeps its first place and takes the last value, as the library's:
                // the value is read straight into its place. Deeper objects use lists of their own.
                Json* place = nullptr;
                for (auto& [name, v] : members)
                    if (name == key) place = &v;
                if (!place) place = &members.emplace_back(std::move(key), Json()).second;
                if (!value(*place, depth)) return false;
                bool more = false;
                if (!afterItem('}', more)) return false;
                if (!more) break;
            }
        }
        out = Json(Json::value_t::object);
        // The object's storage holds its keys const, so growing it copies every member: it is
        // filled once, at its exact size, with keys already known to differ.
        auto& list = static_cast<std::vector<Json::object_t::value_type>&>(*out.get_ptr<Json::object_t*>());
        list.reserve(members.size());
        for (auto& [name, v] : members) list.emplace_back(std::move(name), std::move(v));
        members.clear();
        return true;
    }

    /// What follows an item of an object or array closed by `close`: a comma (more items) or
    /// the close; anything else is not plain JSON.
    bool afterItem(char close, bool& more) {
        skipSpace();
        if (p_ == end_) return false;
        more = *p_ == ',';
        if (!more && *p_ != close) return false;
        ++p_;
        return true;
    }

    bool array(Json& out, std::size_t depth) {
        if (depth > kMaxJsonDepth) return false;
        ++p_;  // '['
        // Read into this depth's reused list, then moved into an array of the exact size: one
        // allocation instead of one per doubling.
        Json::array_t& items = items_[depth - 1];
        items.clear();
        skipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
        } else {
            for (;;) {
                skipSpace();
                items.emplace_back();
                if (!value(items.back(), depth)) return false;
                bool more = false;
                if (!afterItem(']', more)) return false;
                if (!more) break;
            }
        }
        out = Json(Json::value_t::array);
        auto& array = *out.get_ptr<Json::array_t*>();
        array.reserve(items.size());
        for (Json& item : items) array.push_back(std::move(item));
        items.clear();
        return true;
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Bytes 0x80 and up: one well-formed UTF-8 sequence, copied as it is (what the library accepts).
    bool utf8(std::string& out) {
        const auto byte = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
        const unsigned char lead = byte(0);
        std::ptrdiff_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end_ - p_ < length) return false;
        if (byte(1) < low || byte(1) > high) return false;
        for (std::ptrdiff_t i = 2; i < length; ++i)
            if (byte(i) < 0x80 || byte(i) > 0xBF) return false;
        out.append(p_, static_cast<std::size_t>(length));
        p_ += length;
        return true;
    }

    bool escape(std::string& out) {
        ++p_;  // '\\'
        if (p_ == end_) return false;
        const char c = *p_++;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u': {
                if (end_ - p_ < 4) return false;
                unsigned code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int d = hexDigit(p_[i]);
                    if (d < 0) return false;
                    code = code * 16 + static_cast<unsigned>(d);
                }
                p_ += 4;
                if (code >= 0xD800 && code <= 0xDFFF) return false;  // surrogates: the library's way
                if (code < 0x80) {
                    out += static_cast<char>(code);
                } else if (code < 0x800) {
                    out += static_cast<char>(0xC0 | (code >> 6));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (code >> 12));
                    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                }
                return true;
            }
            default:
                return false;
        }
    }

    bool string(std::string& out) {
        ++p_;  // '"'
        for (;;) {
            const char* run = p_;
            while (p_ != end_ && !(kByteKinds[static_cast<unsigned char>(*p_)] & kStringStop)) ++p_;
            out.append(run, static_cast<std::size_t>(p_ - run));
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c == '\\') {
                if (!escape(out)) return false;
            } else if (c >= 0x80) {
                if (!utf8(out)) return false;
            } else {
                return false;  // a control character
            }
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // The double nearest to a decimal whose digits fit in 53 bits and whose power of ten is at
    // most 22 either way: both are exact doubles, so one multiplication or division, rounded once,
    // gives the nearest double, which is what strtod gives. None for other decimals.
    static std::optional<double> exactDecimal(const char* from, const char* to) {
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        std::uint64_t digits = 0;
        int scale = 0;
        bool fraction = false;
        const char* p = from;
        for (; p != to && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') {
                fraction = true;
                continue;
            }
            if (digits >= std::uint64_t{1} << 53) return std::nullopt;
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
            if (fraction) --scale;
        }
        if (digits > std::uint64_t{1} << 53) return std::nullopt;
        if (p != to) {
            ++p;  // 'e'
            const bool negativeExponent = *p == '-';
            if (*p == '-' || *p == '+') ++p;
            int exponent = 0;
            for (; p != to; ++p) {
                if (exponent > 1000) return std::nullopt;
                exponent = exponent * 10 + (*p - '0');
            }
            scale += negativeExponent ? -exponent : exponent;
        }
        if (scale < -22 || scale > 22) return std::nullopt;
        const auto value = static_cast<double>(digits);
        return scale < 0 ? value / kPowers[-scale] : value * kPowers[scale];
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?; integers as the library keeps them (unsigned
    // when not negative), others through strtod on the same characters, as there.
    bool number(Json& out) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !digit(*p_)) return false;
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        const char* integerEnd = p_;
        bool isFloat = false;
        if (p_ != end_ && *p_ == '.') {
            isFloat = true;
            ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            isFloat = true;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        if (!isFloat) {
            std::uint64_t magnitude = 0;
            for (const char* d = negative ? start + 1 : start; d != integerEnd; ++d) {
                const auto digitValue = static_cast<std::uint64_t>(*d - '0');
                if (magnitude > (UINT64_MAX - digitValue) / 10) return false;  // the library reads it as a float
                magnitude = magnitude * 10 + digitValue;
            }
            if (!negative) {
                out = Json(static_cast<Json::number_unsigned_t>(magnitude));
                return true;
            }
            if (magnitude > std::uint64_t{1} << 63) return false;
            out = Json(static_cast<Json::number_integer_t>(0 - magnitude));
            return true;
        }
        if (const std::optional<double> v = exactDecimal(negative ? start + 1 : start, p_)) {
            out = Json(negative ? -*v : *v);
            return true;
        }
        char token[64];
        const auto length = static_cast<std::size_t>(p_ - start);
        if (length >= sizeof token) return false;
        for (std::size_t i = 0; i < length; ++i) token[i] = start[i] == '.' ? decimalPoint_ : start[i];
        token[length] = '\0';
        char* parsedEnd = nullptr;
        const double v = std::strtod(token, &parsedEnd);
        if (parsedEnd != token + length || !std::isfinite(v)) return false;
        out = Json(v);
        return true;
    }
};

}  // namespace

std::optional<Json> parseJson(std::string_view text, std::string& error) {
    {
        const lconv* locale = std::localeconv();
        const char decimalPoint = locale->decimal_point == nullptr ? '.' : *locale->decimal_point;
        Json value;
        if (FastReader(text, decimalPoint).read(value)) return value;
    }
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
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        error = file + ": (file): cannot be read";
        return std::nullopt;
    }
    // The whole file in one buffer, read in large blocks; what cannot be read (a folder) reads as empty.
    std::string text;
    char block[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0) text.append(block, got);
    std::fclose(in);
    std::string parseError;
    std::optional<Json> value = parseJson(text, parseError);
    if (!value) {
        error = file + ": " + parseError;
        return std::nullopt;
    }
    return value;
}

// The one live memo: its folder and what it kept, by normalised path, and the records read
// from those values, by value and record type.
struct Memo {
    std::string prefix;  ///< the folder, normalised, with a trailing separator
    std::unordered_map<std::string, Json> kept;
    std::map<std::pair<const Json*, std::type_index>, std::shared_ptr<const void>> records;
    std::unordered_set<const Json*> values;  ///< those in `kept`
};
std::mutex memoMutex;
Memo* liveMemo = nullptr;

// Whether lexically_normal would give `file` back as it is: no empty part (a doubled separator)
// but the root's, no "." or "..". The paths the game builds are all so, and the library's
// normalisation costs more than the look-up it serves.
bool alreadyNormal(std::string_view file) {
    if (file.empty()) return false;
    for (std::size_t from = 0; from < file.size();) {
        std::size_t to = file.find('/', from);
        if (to == std::string_view::npos) to = file.size();
        const std::string_view part = file.substr(from, to - from);
        if (part.empty() ? from != 0 : part == "." || part == "..") return false;
        from = to + 1;
    }
    return true;
}

std::string normalised(const std::string& file) {
    if (alreadyNormal(file)) return file;
    return std::filesystem::path(file).lexically_normal().string();
}

}  // namespace

JsonFileMemo::JsonFileMemo(const std::string& root) {
    std::string prefix = normalised(root);
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    const std::lock_guard<std::mutex> lock(memoMutex);
    if (liveMemo) throw std::logic_error("a JsonFileMemo is already alive");
    liveMemo = new Memo{std::move(prefix), {}, {}, {}};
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
                const Json* kept = &liveMemo->kept.emplace(std::move(key), std::move(*value)).first->second;
                liveMemo->values.insert(kept);
                return kept;
            }
        }
    }
    own = readJsonFile(file, error);
    return own ? &*own : nullptr;
}

namespace json_detail {

std::shared_ptr<const void> keptRecord(const Json& value, const std::type_info& type) {
    const std::lock_guard<std::mutex> lock(memoMutex);
    if (!liveMemo) return nullptr;
    const auto found = liveMemo->records.find({&value, std::type_index(type)});
    return found == liveMemo->records.end() ? nullptr : found->second;
}

void keepRecord(const Json& value, const std::type_info& type, std::shared_ptr<const void> record) {
    const std::lock_guard<std::mutex> lock(memoMutex);
    // A value of the caller's own may later sit where another was: only the memo's are stable.
    if (!liveMemo || !liveMemo->values.count(&value)) return;
    liveMemo->records.emplace(std::make_pair(&value, std::type_index(type)), std::move(record));
}

}  // namespace json_detail

std::optional<Json> loadJsonFile(const std::string& file, std::string& error) {
    std::optional<Json> own;
    const Json* value = parsedJsonFile(file, own, error);
    if (!value) return std::nullopt;
    if (own) return own;
    return *value;
}

}  // namespace engine
