// The first-loading scene's timed loading: shows progress for `fakeLoadingTime` seconds of game
// time while it starts the services in order (ad SDK and attribution at once, app-open ads at one
// seventh of the time, analytics at the end), then loads `sceneName`. The loading is timed, not
// tied to real work.
//
// `isInited` (the first loading has completed once) is per World, in world.state, so entering the
// scene again in the same World loads the next scene at once, while each test starts afresh.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace NLX {

class NLXFirstLoading : public engine::Component {
  public:
    explicit NLXFirstLoading(engine::GameObject& owner);

    std::string sceneName;         ///< the scene loaded when the loading ends
    float fakeLoadingTime = 7.0f;  ///< s of game time [Limit: > 0]
    float countTimeFakeLoading = 0.0f;
    bool isCounting = false;

    /// Listeners get the progress ratio in [0, 1] once per frame while counting, and a final 1.0.
    /// Returns a token for UnsubscribeProgress; listeners may (un)subscribe from inside a call.
    int SubscribeProgress(std::function<void(float)> listener);
    void UnsubscribeProgress(int token);

    static bool isInited(engine::World& world);

    void onStart() override;
    void onLateUpdate() override;

    void InitStep1();
    void InitStep2();

  private:
    void OnProgressLoading(float progress);

    struct Listener {
        int token;
        std::function<void(float)> call;
    };
    std::vector<Listener> listeners_;
    int nextToken_ = 1;
};

}  // namespace NLX
