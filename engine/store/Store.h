// Persistent key-value store: strings and 32-bit integers by key, kept in memory and written to
// one SQLite file when flushed. A flush is one atomic, durable transaction, so a crash leaves
// either the old or the new set of values. An unreadable file is moved aside and replaced by a
// fresh store, with one error line: a bad save never stops the game.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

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
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    bool hasKey(const std::string& key) const;
    /// The stored text; `fallback` when the key is missing or holds an integer.
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    void setString(const std::string& key, std::string value);
    /// The stored integer; `fallback` when the key is missing or holds a text.
    std::int32_t getInt(const std::string& key, std::int32_t fallback = 0) const;
    void setInt(const std::string& key, std::int32_t value);
    void deleteKey(const std::string& key);
    void deleteAll();
    /// Writes every change since the last flush in one transaction; false (and one error
    /// line) when the disk refuses it, in which case the values stay in memory.
    bool flush();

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
