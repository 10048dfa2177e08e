#include "game/ui/SoundManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "game/Game.h"
#include "game/core/Catalogue.h"
#include "game/ui/GamePlayCanvas.h"
#include "game/ui/UIManager.h"

SoundManager::SoundManager(engine::GameObject& owner) : PersistentSingleton<SoundManager>(owner) {}

void SoundManager::onCreate() {
    PersistentSingleton<SoundManager>::onCreate();
    engine::World& w = world();
    engine::audioOf(w).useRecipes(ContentDir(w) + "/sounds", w.log());
    if (!BackgroundSound)
        BackgroundSound = &w.createObject("BackgroundSound", &transform()).addComponent<engine::AudioSource>();
    if (!SFxSound) SFxSound = &w.createObject("SFxSound", &transform()).addComponent<engine::AudioSource>();
}

bool SoundManager::SoundOn() const {
    if (auto* ui = world().findObjectOfType<UIManager>(true))
        if (auto* hud = ui->FindUI<GamePlayCanvas>(UIID::UICGamePlay)) return hud->isSound;
    return world().store().getInt(Settings::SOUND, 1) == 1;
}

void SoundManager::PlaySound(const SoundInfor& soundInfo) {
    if (!SFxSound || !SoundOn()) return;
    // The volume is the source's: a second effect in the same frame sets it for both.
    SFxSound->setVolume(soundInfo.Volume);
    SFxSound->playOneShot(engine::audioOf(world()).clip(soundInfo.Clip));
}

void SoundManager::PlayBackgroundSound(const SoundInfor* infor, bool loop) {
    if (!infor) {
        if (BackgroundSound) BackgroundSound->setVolume(1.0f);
        return;
    }
    CurrentBgClip = infor->Clip;
    PlayBg(SoundOn() ? infor->Volume : 0.0f, loop);
}

void SoundManager::PlayBg(float volume, bool loop) {
    if (!BackgroundSound) return;
    BackgroundSound->stop();
    BackgroundSound->clip = engine::audioOf(world()).clip(CurrentBgClip);
    BackgroundSound->setVolume(volume);
    BackgroundSound->loop = loop;
    BackgroundSound->play();
}

void SoundManager::PlayRandomBg() { PlayBackgroundSound(world().random().range(0, 10) < 5 ? &InGameBg1 : &InGameBg2, true); }

// Music keeps playing silently: turning the sound on again restarts a track.
void SoundManager::StopBackgroundSound() {
    if (BackgroundSound) BackgroundSound->setVolume(0.0f);
}

void SoundManager::StopSoundEffect() {
    if (SFxSound) SFxSound->stop();
}

void SoundManager::StopAll() {
    StopBackgroundSound();
    StopSoundEffect();
}
