// Internal to engine/store/web: the browser's local storage and the one-tab lock, from C++
// (the JS side is storage.lib.js beside this file).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/json/JsonFwd.h"

namespace engine::local_storage {

/// False when the page has no usable storage (missing, or refused by a privacy setting).
bool available();
std::optional<std::string> get(const std::string& key);

enum class SetResult { Written, Full, Refused };
/// Writes one key; on failure `error` says why.
SetResult set(const std::string& key, const std::string& value, std::string& error);
bool remove(const std::string& key);
/// Every key that starts with `prefix`, in no particular order.
std::vector<std::string> keys(const std::string& prefix);
/// The last error the storage gave.
std::string lastError();

/// A stored JSON text, or none with `problem` set (the library's reason).
std::optional<Json> parse(const std::string& text, std::string& problem);
/// A JSON text to store: bytes that are not UTF-8 are replaced, never thrown over.
std::string print(const Json& json);

/// The lock one tab holds over the store: a handle (> 0), 0 when a live owner holds it, -1 when
/// it cannot be written now.
int takeLock(int staleMilliseconds);
/// True while the lock is still this handle's (refreshing its beat); false for good once another
/// tab has held it.
bool lockHeld(int handle);
void releaseLock(int handle);

}  // namespace engine::local_storage
