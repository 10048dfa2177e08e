// Authored resources by key: object templates (builder functions, e.g. "Prefab_Castle" or the
// screen "UI/UICVictory") and data assets (e.g. the settings asset "NLX Settings").
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/scene/GameObject.h"

namespace engine {

class World;

class Templates {
  public:
    /// Builds one object (with children) and returns its root; runs inside a build scope.
    using Builder = std::function<GameObject&(World&)>;
    explicit Templates(World& world) : world_(world) {}

    void registerTemplate(const std::string& key, Builder builder);
    bool has(const std::string& key) const { return builders_.count(key) != 0; }
    /// A new instance named `key`, parented (keeping its authored local pose) when a parent is
    /// given. A key without a builder writes one error line and gives null.
    GameObject* instantiate(const std::string& key, Transform* parent = nullptr);

  private:
    World& world_;
    std::unordered_map<std::string, Builder> builders_;  ///< asked once per instance
};

class Assets {
  public:
    template <class T>
    void registerAsset(const std::string& path, std::function<std::shared_ptr<T>()> loader) {
        loaders_[path] = [loader]() -> std::any { return std::shared_ptr<T>(loader()); };
    }
    /// Loads (afresh, every call) the asset at `path`; null when none exists or it has another type.
    template <class T>
    std::shared_ptr<T> load(const std::string& path) const {
        auto it = loaders_.find(path);
        if (it == loaders_.end()) return nullptr;
        std::any a = it->second();
        if (auto* p = std::any_cast<std::shared_ptr<T>>(&a)) return *p;
        return nullptr;
    }
    bool has(const std::string& path) const { return loaders_.count(path) != 0; }

  private:
    std::map<std::string, std::function<std::any()>> loaders_;
};

}  // namespace engine
