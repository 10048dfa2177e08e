// Fades the first loading's screen in each time it is enabled: opacity 0, then to 1 over 4 s
// with the tweens' default easing. It does not follow the loading's progress.
#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace NLX {

class NLXFirstLoading;

class fakeprogress : public engine::Component {
  public:
    explicit fakeprogress(engine::GameObject& owner) : engine::Component(owner) {}

    engine::Handle<NLXFirstLoading> loading;  ///< authored; not used
    engine::Handle<engine::Text> txtLoading;  ///< authored; not used
    engine::Handle<engine::CanvasGroup> fakeLoadingCanvas;

    static constexpr float kFadeSeconds = 4.0f;

    void onEnable() override;
};

}  // namespace NLX
