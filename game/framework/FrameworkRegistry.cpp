#include "game/framework/FrameworkRegistry.h"

#include <optional>

#include "engine/app/App.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/framework/FrameworkContent.h"
#include "game/framework/NLXFirstLoading.h"
#include "game/framework/NLXSettingConfig.h"
#include "game/framework/ads/AdsManager.h"
#include "game/framework/ads/MainThreadDispatcher.h"
#include "game/framework/analytics/AnalysticManager.h"

namespace {

// content/framework/first_loading.json: the scene that follows and the loading's length.
struct FirstLoadingLayout {
    std::string sceneName = "Startup";
    float fakeLoadingTime = 7.0f;
    /// Development builds only: a shorter loading for quick starts; none keeps fakeLoadingTime.
    std::optional<float> developmentLoadingTime;
};
HEXHORDE_JSON_RECORD(FirstLoadingLayout, sceneName, fakeLoadingTime, developmentLoadingTime)

FirstLoadingLayout LoadLayout(engine::World& world) {
    FirstLoadingLayout layout;
    std::string error;
    if (!engine::loadJsonFile(NLX::FrameworkContentDir(world) + "/first_loading.json", layout, error))
        world.log().error(error + " (using the built-in first loading)");
    if (!(layout.fakeLoadingTime > 0.0f)) {
        world.log().error("first_loading.json: fakeLoadingTime: must be above 0 (using 7)");
        layout.fakeLoadingTime = 7.0f;
    }
    return layout;
}

void BuildFirstLoading(engine::World& world) {
    const FirstLoadingLayout layout = LoadLayout(world);
    engine::World::BuildScope scope(world);
    // The services first: the loading reaches them when it first runs.
    world.createObject("AdsManager").addComponent<NLX::Ads::AdsManager>();
    world.createObject("AnalysticManager").addComponent<NLX::Analystic::AnalysticManager>();
    world.createObject("MainThreadDispatcher").addComponent<NLX::Ads::MainThreadDispatcher>();
    auto& loading = world.createObject("NLXFirstLoading").addComponent<NLX::NLXFirstLoading>();
    loading.sceneName = layout.sceneName;
    loading.fakeLoadingTime = layout.fakeLoadingTime;
    if (layout.developmentLoadingTime && *layout.developmentLoadingTime > 0.0f && world.app().isDevelopmentBuild())
        loading.fakeLoadingTime = *layout.developmentLoadingTime;
}

}  // namespace

std::string RegisterFramework(engine::World& world) {
    NLX::RegisterSettingsAsset(world, NLX::FrameworkContentDir(world) + "/nlx_settings.json");
    world.scenes().registerScene("FirstLoading", BuildFirstLoading);
    return "FirstLoading";
}
