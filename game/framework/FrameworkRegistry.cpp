/*
 * Registers the settings asset and hands the scene manager a builder for the first scene. The
 * builder reads the layout file, creates the service managers, then the loading component, and
 * last the screen that listens to it. Progress flows one way, from the loading component through a
 * subscription into the bar's fill amount. The layout is read again at each build, so no layout
 * state is kept here between scene loads.
 */
#include "game/framework/FrameworkRegistry.h"

#include <optional>

#include "engine/app/App.h"
#include "engine/core/Color.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/framework/FrameworkContent.h"
#include "game/framework/NLXFirstLoading.h"
#include "game/framework/NLXSettingConfig.h"
#include "game/framework/ads/AdsManager.h"
#include "game/framework/ads/MainThreadDispatcher.h"
#include "game/framework/analytics/AnalysticManager.h"
#include "game/framework/fakeprogress.h"

namespace {

// content/framework/first_loading.json: the scene that follows and the loading's length.
struct FirstLoadingLayout {
    std::string sceneName = "Startup";
    float fakeLoadingTime = 7.0f;
    /// Development builds only: a shorter loading for quick starts; none keeps fakeLoadingTime.
    std::optional<float> developmentLoadingTime;
};
// The names listed here are the keys of the file, so renaming a field changes the file format. A
// key the file leaves out keeps the default above.
HEXHORDE_JSON_RECORD(FirstLoadingLayout, sceneName, fakeLoadingTime, developmentLoadingTime)

FirstLoadingLayout LoadLayout(engine::World& world) {
    FirstLoadingLayout layout;
    std::string error;
    if (!engine::loadJsonFile(NLX::FrameworkContentDir(world) + "/first_loading.json", layout, error))
        world.log().error(error + " (using the built-in first loading)");
    // The negated comparison also catches NaN, which `<= 0.0f` would let through. The loading
    // divides by this value to get its progress, so zero must not pass.
    if (!(layout.fakeLoadingTime > 0.0f)) {
        world.log().error("first_loading.json: fakeLoadingTime: must be above 0 (using 7)");
        layout.fakeLoadingTime = 7.0f;
    }
    return layout;
}

// Creates a named child and places its rectangle. Anchors {0, 0} and {1, 1} with size {0, 0} fill
// the parent, as the backdrop does; the other callers put both anchors at the centre and pass a
// size and an offset from there.
engine::GameObject& UiChild(engine::World& world, engine::GameObject& parent, const char* name,
                            engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 size,
                            engine::Vector2 position) {
    engine::GameObject& go = world.createObject(name, &parent.transform());
    auto& rect = engine::requireRectTransform(go);
    rect.setAnchors(anchorMin, anchorMax);
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(position);
    return go;
}

// The loading screen: a full-screen backdrop, the title, "Loading..." and a bar that fills with
// the loading's progress; the whole canvas fades in.
void BuildLoadingScreen(engine::World& world, NLX::NLXFirstLoading& loading) {
    engine::GameObject& root = world.createObject("FakeLoadingCanvas");
    root.addComponent<engine::Canvas>();
    auto& group = root.addComponent<engine::CanvasGroup>();
    UiChild(world, root, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0})
        .addComponent<engine::Image>()
        .setColor(engine::Color::fromBytes(24, 28, 48));
    auto& title = UiChild(world, root, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 200}, {0, 300})
                      .addComponent<engine::Text>("HEXHORDE");
    title.setFontSize(120.0f);
    title.setBold(true);
    auto& text = UiChild(world, root, "txtLoading", {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 100}, {0, -500})
                     .addComponent<engine::Text>("Loading...");
    text.setFontSize(54.0f);
    UiChild(world, root, "BarBack", {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 40}, {0, -600})
        .addComponent<engine::Image>()
        .setColor(engine::Color(1.0f, 1.0f, 1.0f, 0.2f));
    // The fill repeats the size and position of BarBack so that it covers the track exactly;
    // change the two together.
    auto& bar =
        UiChild(world, root, "BarFill", {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 40}, {0, -600}).addComponent<engine::Image>();
    // The rectangle stays 800 wide and only the fill amount moves: a progress of 0.25 shows a
    // quarter of the bar.
    bar.setType(engine::ImageType::Filled);
    bar.setFillMethod(engine::FillMethod::Horizontal);
    bar.setFillAmount(0.0f);
    // The listener holds a handle, not a reference, because the subscription is never cancelled
    // here and may outlive the image; the check then skips the update.
    engine::Handle<engine::Image> fill(bar);
    loading.SubscribeProgress([fill](float p) {
        if (fill) fill->setFillAmount(p);
    });
    auto& fade = root.addComponent<NLX::fakeprogress>();
    fade.loading = loading;
    fade.txtLoading = text;
    fade.fakeLoadingCanvas = group;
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
    // The shorter time counts only when it is present, above 0 and the build is a development one;
    // otherwise the time set above stays. It scales the whole loading: 1.4 s also moves the
    // app-open ads step to 0.2 s, a seventh of it.
    if (layout.developmentLoadingTime && *layout.developmentLoadingTime > 0.0f && world.app().isDevelopmentBuild())
        loading.fakeLoadingTime = *layout.developmentLoadingTime;
    // Built last because the screen subscribes to `loading` and keeps a link to it.
    BuildLoadingScreen(world, loading);
}

}  // namespace

// Reads no file and builds no object itself. The returned name must stay equal to the registered
// one, since the application starts in the scene of that name.
std::string RegisterFramework(engine::World& world) {
    NLX::RegisterSettingsAsset(world, NLX::FrameworkContentDir(world) + "/nlx_settings.json");
    world.scenes().registerScene("FirstLoading", BuildFirstLoading);
    return "FirstLoading";
}
