// Scenes registered by name, each a builder function that creates the scene's objects.
// Loading replaces the active scene at the end of a frame: its objects are destroyed (those
// kept across scenes stay), then the new scene is built.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/GameObject.h"

namespace engine {

class World;

struct AsyncOperation {
    float progress = 0.0f;  ///< 0..1; 1 once the new scene has been built
    bool isDone = false;
};

class SceneManager {
  public:
    using Builder = std::function<void(World&)>;
    explicit SceneManager(World& world) : world_(world) {}

    void registerScene(const std::string& name, Builder builder);
    bool isRegistered(const std::string& name) const { return builders_.count(name) != 0; }
    /// The active scene is replaced at the end of this frame. An unknown name writes one error
    /// line and changes nothing (returns false).
    bool loadScene(const std::string& name);
    /// Like loadScene, but the swap happens a couple of frames later with rising progress.
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);

    const std::string& activeSceneName() const { return activeName_; }
    SceneId activeScene() const { return activeId_; }
    /// Number of scene loads completed so far.
    int loadCount() const { return loadCount_; }
    /// Called by the world at the end of each frame; swaps in a due load.
    void endOfFrame();
    /// Hooks run right after a scene has been built (navigation uses it to build its mesh).
    void addLoadedListener(std::function<void(const std::string&)> listener);

  private:
    struct Pending {
        std::string name;
        std::shared_ptr<AsyncOperation> operation;
        int framesLeft = 0;
    };
    void swapTo(const std::string& name);

    World& world_;
    std::map<std::string, Builder> builders_;
    std::unique_ptr<Pending> pending_;
    std::string activeName_;
    SceneId activeId_ = 2;  ///< 1 is the scene kept across loads
    SceneId nextId_ = 3;
    int loadCount_ = 0;
    std::vector<std::function<void(const std::string&)>> loadedListeners_;
};

}  // namespace engine
