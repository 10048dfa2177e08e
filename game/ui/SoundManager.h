// Music and sound effects through two engine audio sources (looping music, one-shot effects);
// every effect and music start respects the HUD's sound switch. Clips are rendered from the
// recipes in content/sounds/ the first time they are played; which clip each entry plays and at
// what volume is authored in content/ui/sound.json. Process-wide.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/framework/Singleton.h"
#include "game/ui/SoundInfor.h"

namespace engine {
class AudioSource;
}

class SoundManager : public PersistentSingleton<SoundManager> {
  public:
    explicit SoundManager(engine::GameObject& owner);

    /// Registers, reads the authored mix, points the clip library at the recipes, makes the two
    /// sources (children).
    void onCreate() override;

    /// Reads {"Entry": {"clip": name, "volume": 0..1}} for the entries named here. A bad file or
    /// field writes one error line (file, field, problem) and keeps that entry's default.
    /// Returns false when anything was refused.
    bool LoadMix(const std::string& file);
    /// Every entry by its name, in declaration order.
    std::vector<std::pair<const char*, SoundInfor*>> Entries();

    void PlaySound(const SoundInfor& soundInfo);
    void PlayBackgroundSound(const SoundInfor* infor, bool loop);
    void PlayBg(float volume, bool loop);
    void PlayRandomBg();
    void StopBackgroundSound();
    void StopSoundEffect();
    void StopAll();

    /// The HUD's switch when a HUD exists, else the stored "sound" setting (missing = on).
    bool SoundOn() const;

    engine::AudioSource* BackgroundSound = nullptr;  ///< music; owned by a child object
    engine::AudioSource* SFxSound = nullptr;         ///< effects; owned by a child object
    std::string CurrentBgClip;
    SoundInfor InGameBg1{"InGameBg1"}, InGameBg2{"InGameBg2"}, InGameBattle{"InGameBattle"};
    SoundInfor MeleeAtkSFX{"MeleeAtkSFX"}, LazerSFX{"LazerSFX"}, RangerSFX{"RangerSFX"};
    SoundInfor ThunderSFX{"ThunderSFX"}, MeteorSFX{"MeteorSFX"}, SheepSFX{"SheepSFX"};
    SoundInfor Card_Use_Fail{"Card_Use_Fail"}, CoinSFX{"CoinSFX"};
    SoundInfor Lose_SFX{"Lose_SFX"}, Win_SFX{"Win_SFX"}, Reward_SFX{"Reward_SFX"};
    SoundInfor YeahSFX{"YeahSFX"}, Upgrade_SFX{"Upgrade_SFX"}, UI_Click{"UI_Click"};
};
