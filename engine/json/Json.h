// Plain records to and from JSON. A record declares its fields once with
// HEXHORDE_JSON_RECORD(Type, field1, field2, ...) at the namespace of Type, in a binding header
// beside the record (Record.h -> RecordJson.h) that only its readers and writers include, so the
// record's other users never compile the JSON library. The keys are the field names in that
// order and the text is compact (no white space). Reading keeps the defaults of missing keys,
// ignores unknown keys, and reports a wrong text or a field of the wrong type as an error string
// ("field: problem") instead of throwing; the record is left untouched then.
// Supported fields: bool, integers (range-checked), float/double, std::string, enumerations
// (written as numbers), std::vector, std::optional, nested records, and any type with a
// JsonCodec<T> specialisation.
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json/JsonFwd.h"

namespace engine {

/// Customisation point for other field types: `static void write(Json&, const T&)` and
/// `static bool read(const Json&, T&, std::string& problem)`.
template <class T>
struct JsonCodec;

namespace json_detail {

struct NoopVisitor {
    template <class F>
    void operator()(const char*, F&) const {}
};

}  // namespace json_detail

template <class T>
concept JsonRecord = requires(T& record, const T& constRecord, json_detail::NoopVisitor v) {
    hexhordeJsonVisit(record, v);
    hexhordeJsonVisit(constRecord, v);
};

template <class T>
concept HasJsonCodec = requires(Json& j, const T& c, T& m, std::string& s) {
    JsonCodec<T>::write(j, c);
    { JsonCodec<T>::read(std::as_const(j), m, s) } -> std::same_as<bool>;
};

/// Enumerations may also be read from a name when an ADL-visible
/// `bool hexhordeEnumFromName(std::string_view, E&)` exists; they are always written as numbers.
template <class E>
concept EnumWithNames = std::is_enum_v<E> && requires(std::string_view name, E& e) {
    { hexhordeEnumFromName(name, e) } -> std::same_as<bool>;
};

/// A text from content as it reads in a problem line: quoted and escaped, so a newline or a
/// quote in it cannot break the one-line form.
inline std::string quotedText(std::string_view text) {
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

/// "expected <what>, found <type>", built by appending: `"text" + std::string&&` trips a false
/// -Wrestrict in g++ 12 at -O3.
inline std::string mismatch(const char* what, const Json& in) {
    std::string text = "expected ";
    text.append(what).append(", found ").append(in.type_name());
    return text;
}

inline std::string outOfRange(const std::string& number) {
    std::string text = "integer ";
    text.append(number).append(" out of range");
    return text;
}

template <class T>
void write(Json& out, const T& value);
/// Reads `in` into `value`; on failure `path` is where below `in` ("a.b[2].c", empty for `in`
/// itself) and `problem` what. The path is only built on the way back from a failure.
template <class T>
bool read(const Json& in, T& value, std::string& path, std::string& problem);

/// `segment` (a field name or "[i]") put in front of the path below it.
inline void prefixPath(std::string& path, std::string_view segment) {
    if (path.empty()) {
        path.assign(segment);
    } else if (path.front() == '[') {
        path.insert(0, segment);
    } else {
        path.insert(0, 1, '.');
        path.insert(0, segment);
    }
}

template <class Int>
bool readInteger(const Json& in, Int& value, std::string& problem) {
    if (!in.is_number_integer()) {
        problem = mismatch("an integer", in);
        return false;
    }
    if (in.is_number_unsigned()) {
        const auto v = in.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
            problem = outOfRange(std::to_string(v));
            return false;
        }
        value = static_cast<Int>(v);
        return true;
    }
    const auto v = in.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<Int>) {
        if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<Int>::max()) {
            problem = outOfRange(std::to_string(v));
            return false;
        }
    } else {
        if (v < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
            v > static_cast<std::int64_t>(std::numeric_limits<Int>::max())) {
            problem = outOfRange(std::to_string(v));
            return false;
        }
    }
    value = static_cast<Int>(v);
    return true;
}

/// A number that fits the field: 1e300 read into a float would become infinity and pass every
/// "above 0" check after it.
template <class Float>
bool readFloating(const Json& in, Float& value, std::string& problem) {
    if (!in.is_number()) {
        problem = mismatch("a number", in);
        return false;
    }
    const double v = in.get<double>();
    if (!std::isfinite(v) || std::abs(v) > static_cast<double>(std::numeric_limits<Float>::max())) {
        problem = "number ";
        problem.append(in.dump()).append(" out of range");
        return false;
    }
    value = static_cast<Float>(v);
    return true;
}

/// The double nearest to the float's shortest decimal form, so 13.3f is written "13.3" and still
/// reads back as the same float.
inline double shortestDouble(float value) {
    char buffer[32];
#if defined(__cpp_lib_to_chars)
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    if (result.ec != std::errc()) return static_cast<double>(value);
    double out = static_cast<double>(value);
    std::from_chars(buffer, result.ptr, out);  // locale-free, unlike strtod
    return out;
#else
    // A standard library without the floating-point to_chars (the browser toolchain's): the
    // shortest %g form that reads back as the same float. That program never leaves the C locale.
    if (!std::isfinite(value)) return static_cast<double>(value);
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) return std::strtod(buffer, nullptr);
    }
    return static_cast<double>(value);
#endif
}

template <class T>
void write(Json& out, const T& value) {
    if constexpr (HasJsonCodec<T>) {
        JsonCodec<T>::write(out, value);
    } else if constexpr (JsonRecord<T>) {
        out = Json::object();
        hexhordeJsonVisit(value, [&out](const char* name, const auto& field) { write(out[name], field); });
    } else if constexpr (std::is_same_v<T, float>) {
        out = shortestDouble(value);
    } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        out = value;
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (IsVector<T>::value) {
        out = Json::array();
        for (const auto& item : value) {
            Json element;
            write(element, item);
            out.push_back(std::move(element));
        }
    } else if constexpr (IsOptional<T>::value) {
        if (value)
            write(out, *value);
        else
            out = nullptr;
    } else {
        static_assert(sizeof(T) == 0, "field type has no JSON form: declare it a record or give it a JsonCodec");
    }
}

template <class T>
bool read(const Json& in, T& value, std::string& path, std::string& problem) {
    if constexpr (HasJsonCodec<T>) {
        return JsonCodec<T>::read(in, value, problem);
    } else if constexpr (JsonRecord<T>) {
        if (!in.is_object()) {
            problem = mismatch("an object", in);
            return false;
        }
        bool ok = true;
        // Keys are unique in an object, so the member found is the one whatever the search. Files
        // mostly list the fields in declaration order: the member after the last one found is
        // tried first, which makes a record's read linear instead of quadratic in its fields.
        const auto& members = in.get_ref<const Json::object_t&>();
        auto next = members.begin();
        hexhordeJsonVisit(value, [&](const char* name, auto& field) {
            if (!ok) return;
            const Json* item = nullptr;
            if (next != members.end() && next->first == name) {
                item = &next->second;
                ++next;
            } else {
                for (auto member = members.begin(); member != members.end(); ++member) {
                    if (member->first == name) {
                        item = &member->second;
                        next = member + 1;
                        break;
                    }
                }
            }
            if (!item) return;  // missing keys keep their defaults
            if (!read(*item, field, path, problem)) {
                prefixPath(path, name);
                ok = false;
            }
        });
        return ok;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!in.is_boolean()) {
            problem = mismatch("a boolean", in);
            return false;
        }
        value = in.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return readInteger(in, value, problem);
    } else if constexpr (std::is_floating_point_v<T>) {
        return readFloating(in, value, problem);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!in.is_string()) {
            problem = mismatch("a string", in);
            return false;
        }
        value = in.get<std::string>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (EnumWithNames<T>) {
            if (in.is_string()) {
                if (hexhordeEnumFromName(in.get_ref<const std::string&>(), value)) return true;
                problem = "unknown name ";
                problem.append(engine::quotedText(in.get_ref<const std::string&>()));
                return false;
            }
        }
        std::underlying_type_t<T> raw{};
        if (!readInteger(in, raw, problem)) return false;
        value = static_cast<T>(raw);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!in.is_array()) {
            problem = mismatch("an array", in);
            return false;
        }
        T items;
        items.reserve(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            typename T::value_type item{};
            if (!read(in[i], item, path, problem)) {
                prefixPath(path, "[" + std::to_string(i) + "]");
                return false;
            }
            items.push_back(std::move(item));
        }
        value = std::move(items);
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (in.is_null()) {
            value.reset();
            return true;
        }
        typename T::value_type inner{};
        if (!read(in, inner, path, problem)) return false;
        value = std::move(inner);
        return true;
    } else {
        static_assert(sizeof(T) == 0, "field type has no JSON form: declare it a record or give it a JsonCodec");
    }
}

}  // namespace json_detail

/// The record as a JSON value (keys in declaration order).
template <class T>
Json toJsonValue(const T& record) {
    Json out;
    json_detail::write(out, record);
    return out;
}

/// The record as compact JSON text, e.g. {"level":0,"gold":0}.
template <class T>
std::string toJson(const T& record) {
    return toJsonValue(record).dump();
}

/// Reads a parsed value into `record`. On failure returns false, sets `error` to
/// "field: problem" ("(root): ..." for the value itself) and leaves `record` as it was.
template <class T>
bool fromJsonValue(const Json& value, T& record, std::string& error) {
    T copy = record;
    std::string path;
    std::string problem;
    if (!json_detail::read(value, copy, path, problem)) {
        error = (path.empty() ? std::string("(root)") : path) + ": " + problem;
        return false;
    }
    record = std::move(copy);
    return true;
}

/// Arrays and objects nest at most this deep in any text parseJson accepts (authored files use
/// under ten).
inline constexpr std::size_t kMaxJsonDepth = 64;

/// Parses JSON text; on failure `error` reads "(root): <what is wrong, with line and column>".
/// Never throws: syntax, numbers no double holds, NUL bytes and nesting past kMaxJsonDepth are
/// errors.
std::optional<Json> parseJson(std::string_view text, std::string& error);

/// Reads JSON text into `record`; see fromJsonValue for the error rules.
template <class T>
bool fromJson(std::string_view text, T& record, std::string& error) {
    std::optional<Json> value = parseJson(text, error);
    if (!value) return false;
    return fromJsonValue(*value, record, error);
}

// --- content files ----------------------------------------------------------------------------

/// While one is alive, the loads of files under `root` keep what they parse, and later loads of
/// the same file read the kept value: the start-up content check and the loaders after it parse
/// each content file once. Only for a folder nothing writes while the memo lives. A file that
/// fails to load is not kept, so it fails again with the same line. One memo at a time.
class JsonFileMemo {
  public:
    explicit JsonFileMemo(const std::string& root);
    ~JsonFileMemo();
    JsonFileMemo(const JsonFileMemo&) = delete;
    JsonFileMemo& operator=(const JsonFileMemo&) = delete;
};

/// Loads and parses a JSON file. On failure returns none and `error` is one line
/// "file: field: problem" (field "(file)" when it cannot be read, "(root)" for a syntax error).
std::optional<Json> loadJsonFile(const std::string& file, std::string& error);

/// loadJsonFile without a copy: the memo's kept value when a memo covers `file` (valid while it
/// lives), else the file parsed into `own`. Null with `error` as for loadJsonFile.
const Json* parsedJsonFile(const std::string& file, std::optional<Json>& own, std::string& error);

/// Loads a JSON file into a record; `error` as for loadJsonFile, the record untouched on failure.
template <class T>
bool loadJsonFile(const std::string& file, T& record, std::string& error) {
    std::optional<Json> own;
    const Json* value = parsedJsonFile(file, own, error);
    if (!value) return false;
    std::string fieldError;
    if (!fromJsonValue(*value, record, fieldError)) {
        error = file + ": " + fieldError;
        return false;
    }
    return true;
}

namespace json_detail {
/// The record of `type` kept beside `value`, or null: only values the live memo keeps have any.
std::shared_ptr<const void> keptRecord(const Json& value, const std::type_info& type);
/// Keeps `record` beside `value` when the live memo keeps that value; else nothing happens.
void keepRecord(const Json& value, const std::type_info& type, std::shared_ptr<const void> record);
}  // namespace json_detail

/// fromJsonValue into a fresh record (T{}), shared: beside a value the memo keeps, the record read
/// from it is kept too, and later reads of that value as a T get the same record. Exact, as the
/// value does not change while the memo lives and a fresh record always reads it the same way.
/// Null with `error` ("field: problem") on failure, which is not kept.
template <class T>
std::shared_ptr<const T> readJsonRecord(const Json& value, std::string& error) {
    if (std::shared_ptr<const void> kept = json_detail::keptRecord(value, typeid(T)))
        return std::static_pointer_cast<const T>(kept);
    auto record = std::make_shared<T>();
    if (!fromJsonValue(value, *record, error)) return nullptr;
    json_detail::keepRecord(value, typeid(T), record);
    return record;
}

/// loadJsonFile into a fresh record through readJsonRecord; `error` as for loadJsonFile.
template <class T>
std::shared_ptr<const T> loadJsonRecord(const std::string& file, std::string& error) {
    std::optional<Json> own;
    const Json* value = parsedJsonFile(file, own, error);
    if (!value) return nullptr;
    std::string fieldError;
    std::shared_ptr<const T> record = readJsonRecord<T>(*value, fieldError);
    if (!record) error = file + ": " + fieldError;
    return record;
}

}  // namespace engine

// --- declaring a record's fields -----------------------------------------------------------------

#define HEXHORDE_JSON_EXPAND_(x) x
#define HEXHORDE_JSON_FIELD_(name) visit(#name, record.name);
#define HEXHORDE_JSON_GET_MACRO_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, \
                                 _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, NAME, ...)           \
    NAME
#define HEXHORDE_JSON_F1_(m, a) m(a)
#define HEXHORDE_JSON_F2_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F1_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F3_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F2_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F4_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F3_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F5_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F4_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F6_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F5_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F7_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F6_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F8_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F7_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F9_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F8_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F10_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F9_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F11_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F10_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F12_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F11_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F13_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F12_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F14_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F13_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F15_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F14_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F16_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F15_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F17_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F16_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F18_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F17_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F19_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F18_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F20_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F19_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F21_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F20_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F22_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F21_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F23_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F22_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F24_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F23_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F25_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F24_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F26_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F25_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F27_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F26_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F28_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F27_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F29_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F28_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F30_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F29_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F31_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F30_(m, __VA_ARGS__))
#define HEXHORDE_JSON_F32_(m, a, ...) m(a) HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_F31_(m, __VA_ARGS__))
#define HEXHORDE_JSON_FOR_EACH_(m, ...)                                                                     \
    HEXHORDE_JSON_EXPAND_(HEXHORDE_JSON_GET_MACRO_(                                                         \
        __VA_ARGS__, HEXHORDE_JSON_F32_, HEXHORDE_JSON_F31_, HEXHORDE_JSON_F30_, HEXHORDE_JSON_F29_,        \
        HEXHORDE_JSON_F28_, HEXHORDE_JSON_F27_, HEXHORDE_JSON_F26_, HEXHORDE_JSON_F25_, HEXHORDE_JSON_F24_, \
        HEXHORDE_JSON_F23_, HEXHORDE_JSON_F22_, HEXHORDE_JSON_F21_, HEXHORDE_JSON_F20_, HEXHORDE_JSON_F19_, \
        HEXHORDE_JSON_F18_, HEXHORDE_JSON_F17_, HEXHORDE_JSON_F16_, HEXHORDE_JSON_F15_, HEXHORDE_JSON_F14_, \
        HEXHORDE_JSON_F13_, HEXHORDE_JSON_F12_, HEXHORDE_JSON_F11_, HEXHORDE_JSON_F10_, HEXHORDE_JSON_F9_,  \
        HEXHORDE_JSON_F8_, HEXHORDE_JSON_F7_, HEXHORDE_JSON_F6_, HEXHORDE_JSON_F5_, HEXHORDE_JSON_F4_,      \
        HEXHORDE_JSON_F3_, HEXHORDE_JSON_F2_, HEXHORDE_JSON_F1_)(m, __VA_ARGS__))

/// Declares the JSON fields of a record (up to 32), in the order of the keys. Place it at the
/// namespace of `Type`, after its definition.
#define HEXHORDE_JSON_RECORD(Type, ...)                                  \
    template <class Visitor>                                             \
    inline void hexhordeJsonVisit(Type& record, Visitor&& visit) {       \
        HEXHORDE_JSON_FOR_EACH_(HEXHORDE_JSON_FIELD_, __VA_ARGS__)       \
    }                                                                    \
    template <class Visitor>                                             \
    inline void hexhordeJsonVisit(const Type& record, Visitor&& visit) { \
        HEXHORDE_JSON_FOR_EACH_(HEXHORDE_JSON_FIELD_, __VA_ARGS__)       \
    }
