#include "game/ui/EndScreenServices.h"

#include "engine/scene/FindObjects.h"
#include "game/core/Catalogue.h"
#include "game/core/DataManager.h"
#include "game/core/MatchManager.h"
#include "game/framework/ads/AdsManager.h"
#include "game/framework/analytics/AnalysticManager.h"
#include "game/ui/LoadingCanvas.h"
#include "game/ui/UIManager.h"

namespace end_screens {

void ReloadGamePlay(engine::World& world) {
    // Every level ends here, after its level and gold are applied: saved now, a crash, a kill or
    // a power cut later costs at most the level in play.
    DataManager::Instance(world)->GameSave();
    if (auto* loading = UIManager::Instance(world)->GetUI<LoadingCanvas>(UIID::UICLoading))
        loading->LoadScene(Constant::GAME_PLAY_SCENE);
}

std::string LevelText(int storedLevel) { return "Level " + std::to_string(static_cast<long long>(storedLevel) + 1); }

void ShowRewardedVideo(engine::World& world, const std::string& placement, std::function<void(bool)> callback) {
    if (auto* ads = NLX::Ads::AdsManager::Instance(world)) {
        ads->ShowRewardedVideo(placement, std::move(callback));
        return;
    }
    if (callback) callback(false);
}

void ShowInterstitial(engine::World& world, const std::string& placement) {
    if (auto* ads = NLX::Ads::AdsManager::Instance(world)) ads->ShowInterstitial(placement, nullptr);
}

NLX::Analystic::AnalysticManager* Analytics(engine::World& world) {
    return NLX::Analystic::AnalysticManager::Instance(world);
}

int PlayerLevel(engine::World& world) { return DataManager::Instance(world)->playerData.level; }

// Found, not created: an end screen outliving its scene must not make a new match.
float MatchTime(engine::World& world) {
    const MatchManager* match = engine::findObjectOfType<MatchManager>(world);
    return match ? match->timer : 0.0f;
}

}  // namespace end_screens
