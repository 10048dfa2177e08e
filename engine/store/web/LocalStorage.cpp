// C++ side of storage.lib.js: lengths travel with every text, texts coming back are freed here.
#include "engine/store/web/LocalStorage.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

extern "C" {
int hexhorde_ls_available();
char* hexhorde_ls_get(const char* key, int keyLen, int* len);
int hexhorde_ls_set(const char* key, int keyLen, const char* value, int valueLen);
int hexhorde_ls_remove(const char* key, int keyLen);
char* hexhorde_ls_keys(const char* prefix, int prefixLen, int* len);
char* hexhorde_ls_error(int* len);
int hexhorde_lock_take(int staleMs);
int hexhorde_lock_held(int handle);
void hexhorde_lock_release(int handle);
}

namespace engine::local_storage {

namespace {

// Counts bytes, not characters, so a two-byte UTF-8 letter adds 2. The C interface takes int, so a
// text must be no longer than INT_MAX bytes.
int size(const std::string& s) { return static_cast<int>(s.size()); }

// Takes ownership of `text`: it copies exactly `len` bytes, zero bytes included, then frees the
// buffer, so the pointer is dead once this returns.
std::string taken(char* text, int len) {
    std::string out(text, static_cast<std::size_t>(len));
    std::free(text);
    return out;
}

}  // namespace

bool available() { return hexhorde_ls_available() != 0; }

std::optional<std::string> get(const std::string& key) {
    int len = 0;
    char* text = hexhorde_ls_get(key.data(), size(key), &len);
    // Only a null pointer means no value; a non-null text of length 0 comes back as a present,
    // empty string.
    if (!text) return std::nullopt;
    return taken(text, len);
}

SetResult set(const std::string& key, const std::string& value, std::string& error) {
    // `error` is assigned only on failure, so after Written it still holds whatever the caller had
    // in it.
    switch (hexhorde_ls_set(key.data(), size(key), value.data(), size(value))) {
        case 0:
            return SetResult::Written;
        case 1:
            error = lastError();
            return SetResult::Full;
        default:
            error = lastError();
            return SetResult::Refused;
    }
}

bool remove(const std::string& key) { return hexhorde_ls_remove(key.data(), size(key)) != 0; }

std::vector<std::string> keys(const std::string& prefix) {
    int len = 0;
    const std::string listed = taken(hexhorde_ls_keys(prefix.data(), size(prefix), &len), len);
    std::vector<std::string> out;
    std::string error;
    // A listing that does not parse or is not an array gives an empty result, and the parse
    // problem is dropped, so callers cannot tell that from no matching keys.
    if (const std::optional<Json> list = parse(listed, error); list && list->is_array())
        for (const Json& key : *list)
            if (key.is_string()) out.push_back(key.get<std::string>());
    return out;
}

std::string lastError() {
    int len = 0;
    return taken(hexhorde_ls_error(&len), len);
}

std::optional<Json> parse(const std::string& text, std::string& problem) {
    try {
        return Json::parse(text);
    } catch (const std::exception& e) {
        // Set whole first, so a message without "] " stays complete;
        // "[json.exception.parse_error.101] parse error" becomes "parse error".
        problem = e.what();
        // Keep the library's reason, not its error-code prefix.
        if (const auto at = problem.find("] "); at != std::string::npos) problem = problem.substr(at + 2);
        return std::nullopt;
    }
}

std::string print(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// WebStore::write tries again after a negative result, but treats 0 as final.
int takeLock(int staleMilliseconds) { return hexhorde_lock_take(staleMilliseconds); }

bool lockHeld(int handle) { return hexhorde_lock_held(handle) != 0; }

void releaseLock(int handle) { hexhorde_lock_release(handle); }

}  // namespace engine::local_storage
