#include "game/ui/SoundManager.h"

#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "game/core/Catalogue.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/UIManager.h"

SoundManager::SoundManager(engine::GameObject& owner) : PersistentSingleton<SoundManager>(owner) {}

bool SoundManager::SoundOn() const {
    if (auto* ui = world().findObjectOfType<UIManager>(true))
        if (auto* hud = ui->FindUI<GamePlayCanvas>(UIID::UICGamePlay)) return hud->isSound;
    return world().store().getInt(Settings::SOUND, 1) == 1;
}

void SoundManager::PlaySound(const SoundInfor& soundInfo) {
    if (!SoundOn()) return;
    SFxSound.volume = soundInfo.Volume;
    SFxSound.clip = soundInfo.Clip;
    SFxSound.playing = true;
    SFxSound.played.push_back(soundInfo.Clip);
}

void SoundManager::PlayBackgroundSound(const SoundInfor* infor, bool loop) {
    if (!infor) {
        BackgroundSound.volume = 1.0f;
        return;
    }
    CurrentBgClip = infor->Clip;
    PlayBg(SoundOn() ? infor->Volume : 0.0f, loop);
}

void SoundManager::PlayBg(float volume, bool loop) {
    BackgroundSound.playing = false;
    BackgroundSound.clip = CurrentBgClip;
    BackgroundSound.volume = volume;
    BackgroundSound.loop = loop;
    BackgroundSound.playing = true;
    BackgroundSound.played.push_back(CurrentBgClip);
}

void SoundManager::PlayRandomBg() { PlayBackgroundSound(world().random().range(0, 10) < 5 ? &InGameBg1 : &InGameBg2, true); }

// Music keeps playing silently: turning the sound on again restarts a track.
void SoundManager::StopBackgroundSound() { BackgroundSound.volume = 0.0f; }

void SoundManager::StopSoundEffect() { SFxSound.playing = false; }

void SoundManager::StopAll() {
    StopBackgroundSound();
    StopSoundEffect();
}
