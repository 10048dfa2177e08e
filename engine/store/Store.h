// Persistent key-value store: strings and 32-bit integers by key, kept in memory and written to
// one SQLite file when flushed (in the browser, to its local storage: see web/WebStore.cpp). A flush is one atomic,
// durable transaction, so a crash leaves either the old or the new set of values. A file that is not a store is moved
// aside and replaced by a fresh one, with one error line: a bad save never stops the game. A store that cannot be
// written (permissions, a lock, a full disk) is never moved aside: the values it holds are read
// when they can be, the game is told once that progress is not being saved and why, and every
// flush tries again. One game at a time owns a store file (an advisory lock beside it); a second
// one reads it and never writes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Log;
class World;

/// One stored value: an integer when `number` is set, else the text.
struct StoreEntry {
    std::string key;
    std::optional<std::int32_t> number;
    std::string text;
    bool operator==(const StoreEntry&) const = default;
};

class Store {
  public:
    /// `path` empty = a store in memory only (flush succeeds and writes nothing).
    Store(World& world, std::string path);
    /// The same, telling problems to `log` (which must outlive the store): for code without a world.
    Store(Log& log, std::string path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    bool hasKey(const std::string& key) const;
    /// The stored text; `fallback` when the key is missing or holds an integer.
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    void setString(const std::string& key, std::string value);
    /// The value stored under `key` as text, whatever form the file holds it in: a text as it is,
    /// an integer in decimal, and a value the store does not use (a blob's bytes, a real, a null,
    /// an integer beyond 32 bits) as SQLite renders it. None when the key is missing. Values of
    /// those other forms count for nothing else (hasKey is false) and stay in the file until the
    /// key is set or deleted.
    std::optional<std::string> rawText(const std::string& key) const;
    /// The stored integer; `fallback` when the key is missing or holds a text.
    std::int32_t getInt(const std::string& key, std::int32_t fallback = 0) const;
    void setInt(const std::string& key, std::int32_t value);
    void deleteKey(const std::string& key);
    void deleteAll();
    /// Writes every change since the last flush in one transaction; false when the disk refuses
    /// it, in which case the values stay in memory and the next flush tries again. The first
    /// refusal after a success (or after the start) writes one error line saying why.
    bool flush();
    /// Why changes are not reaching the file now; empty while they are (or for a memory store).
    const std::string& notSavedReason() const;

    std::size_t keyCount() const;
    /// Every value, in key order (a replay starts from them and compares its end with them).
    std::vector<StoreEntry> entries() const;
    /// File behind the store; empty for an in-memory store.
    const std::string& path() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
