// Music and sound effects through two sources (looping music, one-shot effects); every effect
// and music start respects the HUD's sound switch. Until the engine has an audio module the
// sources are plain records of what was set and played, which tests read. Process-wide.
#pragma once

#include <string>
#include <vector>

#include "game/framework/Singleton.h"
#include "game/ui/SoundInfor.h"

class SoundManager : public PersistentSingleton<SoundManager> {
public:
    /// What one source is doing now, and every clip it was asked to play.
    struct Source {
        std::string clip;
        float volume = 1.0f;
        bool loop = false;
        bool playing = false;
        std::vector<std::string> played;  ///< in order, one-shots included
    };

    explicit SoundManager(engine::GameObject& owner);

    void PlaySound(const SoundInfor& soundInfo);
    void PlayBackgroundSound(const SoundInfor* infor, bool loop);
    void PlayBg(float volume, bool loop);
    void PlayRandomBg();
    void StopBackgroundSound();
    void StopSoundEffect();
    void StopAll();

    /// The HUD's switch when a HUD exists, else the stored "sound" setting (missing = on).
    bool SoundOn() const;

    Source BackgroundSound;
    Source SFxSound;
    std::string CurrentBgClip;
    SoundInfor InGameBg1{"InGameBg1"}, InGameBg2{"InGameBg2"}, InGameBattle{"InGameBattle"};
    SoundInfor MeleeAtkSFX{"MeleeAtkSFX"}, LazerSFX{"LazerSFX"}, RangerSFX{"RangerSFX"};
    SoundInfor ThunderSFX{"ThunderSFX"}, MeteorSFX{"MeteorSFX"}, SheepSFX{"SheepSFX"};
    SoundInfor Card_Use_Fail{"Card_Use_Fail"}, CoinSFX{"CoinSFX"};
    SoundInfor Lose_SFX{"Lose_SFX"}, Win_SFX{"Win_SFX"}, Reward_SFX{"Reward_SFX"};
    SoundInfor YeahSFX{"YeahSFX"}, Upgrade_SFX{"Upgrade_SFX"}, UI_Click{"UI_Click"};
};
