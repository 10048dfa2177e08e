// Scene loads: immediate (end of this frame) or asynchronous (a few frames, with progress).
#include "engine/scene/SceneManager.h"

#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace engine {

void SceneManager::registerScene(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

bool SceneManager::loadScene(const std::string& name) {
    if (!isRegistered(name)) {
        world_.log().error("Scene \"" + name + "\" is not registered; the active scene \"" + activeName_ + "\" stays.");
        return false;
    }
    // A load still waiting is replaced: the last request wins.
    pending_ = std::make_unique<Pending>(Pending{name, std::make_shared<AsyncOperation>(), 0});
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name) {
    if (!loadScene(name)) {
        // Already done, with progress still 0, so a caller polling isDone does not wait forever.
        auto failed = std::make_shared<AsyncOperation>();
        failed->isDone = true;
        return failed;
    }
    // Counts 2 to 1 (progress 0.45), then 1 to 0 (0.9); the third endOfFrame swaps.
    pending_->framesLeft = 2;
    return pending_->operation;
}

void SceneManager::endOfFrame() {
    if (!pending_) return;
    if (pending_->framesLeft > 0) {
        --pending_->framesLeft;
        pending_->operation->progress = pending_->framesLeft > 0 ? 0.45f : 0.9f;
        return;
    }
    // Emptied before the swap, so a load requested by the builder or a listener stays queued for a
    // later frame end.
    std::unique_ptr<Pending> p = std::move(pending_);
    swapTo(p->name);
    p->operation->progress = 1.0f;
    p->operation->isDone = true;
}

void SceneManager::swapTo(const std::string& name) {
    // Unload the old scene, then build the new one as the active scene.
    world_.destroyScene(activeId_);
    // Set before building, as createObject stamps new objects with the active scene's id.
    activeId_ = nextId_++;
    activeName_ = name;
    ++loadCount_;
    Builder builder = builders_.at(name);
    {
        // Closed before the listeners run, so create and enable steps held back during the build
        // come first.
        World::BuildScope scope(world_);
        builder(world_);
    }
    for (auto& l : loadedListeners_) l(name);
}

void SceneManager::addLoadedListener(std::function<void(const std::string&)> listener) {
    loadedListeners_.push_back(std::move(listener));
}

}  // namespace engine
