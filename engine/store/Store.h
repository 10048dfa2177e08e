// Persistent key-value store: strings and integers by key, flushed to disk on demand.
#pragma once

#include <string>

namespace engine {

class World;

class Store {
public:
    /// `path` empty = a store in memory only.
    Store(World& world, std::string path);
    ~Store();

private:
    World& world_;
    std::string path_;
};

}  // namespace engine
