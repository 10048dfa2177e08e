// What both end-of-match screens ask of the rest of the game: the reload of the gameplay scene
// through the loading screen, the rewarded video with an answer even where no ads exist, the
// analytics front door when it is there, and the screen's click sound.
#pragma once

#include <functional>
#include <string>

namespace engine {
class World;
}
namespace NLX::Analystic {
class AnalysticManager;
}

namespace end_screens {

/// Saves the player record (the end of a level), then starts the loading screen's reload of
/// "GamePlay".
void ReloadGamePlay(engine::World& world);
/// Asks the ads for a rewarded video; without an ads manager the answer is "not watched" at
/// once, so a screen waiting for it never stays stuck.
void ShowRewardedVideo(engine::World& world, const std::string& placement, std::function<void(bool)> callback);
/// Asks for an interstitial with no close callback; nothing without an ads manager.
void ShowInterstitial(engine::World& world, const std::string& placement);
/// The analytics front door, or null before the framework has created it.
NLX::Analystic::AnalysticManager* Analytics(engine::World& world);
/// "Level N" for stored level n, N = n + 1 counted in 64 bits (the last stored level shows
/// "Level 2147483648").
std::string LevelText(int storedLevel);
/// The player's stored level and the seconds the match was fought.
int PlayerLevel(engine::World& world);
float MatchTime(engine::World& world);

}  // namespace end_screens
