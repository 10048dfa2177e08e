/*
 * Drives two audio sources, one for music and one for one-shot effects, both created as children
 * in onCreate. SoundOn gates both paths differently: with sound off an effect is dropped, while a
 * music track still starts, at volume 0. What a request plays comes from the SoundInfor members,
 * whose built-in values LoadMix overwrites from JSON through the pointers that Entries hands out.
 * Music goes through PlayBackgroundSound, which stores the clip name that PlayBg then looks up.
 */
#include "game/ui/SoundManager.h"

#include <fstream>
#include <sstream>

#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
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
    LoadMix(ContentDir(w) + "/ui/sound.json");
    engine::audioOf(w).useRecipes(ContentDir(w) + "/sounds", w.log());
    // A source that is already set is kept, so only a missing one gets a child object.
    if (!BackgroundSound)
        BackgroundSound = &w.createObject("BackgroundSound", &transform()).addComponent<engine::AudioSource>();
    if (!SFxSound) SFxSound = &w.createObject("SFxSound", &transform()).addComponent<engine::AudioSource>();
}

bool SoundManager::SoundOn() const {
    // A live HUD wins over the stored setting even while it is inactive, because FindUI tests only
    // that the screen exists.
    if (auto* ui = world().findObjectOfType<UIManager>(true))
        if (auto* hud = ui->FindUI<GamePlayCanvas>(UIID::UICGamePlay)) return hud->isSound;
    // Any stored value other than 1 counts as off.
    return world().store().getInt(Settings::SOUND, 1) == 1;
}

void SoundManager::PlaySound(const SoundInfor& soundInfo) {
    if (!SFxSound || !SoundOn()) return;
    // The volume is the source's: a second effect in the same frame sets it for both.
    SFxSound->setVolume(soundInfo.Volume);
    SFxSound->playOneShot(engine::audioOf(world()).clip(soundInfo.Clip));
}

void SoundManager::PlayBackgroundSound(const SoundInfor* infor, bool loop) {
    // Null means "keep the current track": nothing restarts, and the volume goes back to 1.0,
    // which undoes StopBackgroundSound.
    if (!infor) {
        if (BackgroundSound) BackgroundSound->setVolume(1.0f);
        return;
    }
    // Must be set before PlayBg, which takes its clip from this name.
    CurrentBgClip = infor->Clip;
    // With sound off the track runs silently instead of being skipped, so raising the volume later
    // is enough to hear it.
    PlayBg(SoundOn() ? infor->Volume : 0.0f, loop);
}

void SoundManager::PlayBg(float volume, bool loop) {
    if (!BackgroundSound) return;
    // The old track stops before the clip is swapped, and volume and loop are set before play, so
    // the new track starts with its own settings.
    BackgroundSound->stop();
    BackgroundSound->clip = engine::audioOf(world()).clip(CurrentBgClip);
    BackgroundSound->setVolume(volume);
    BackgroundSound->loop = loop;
    BackgroundSound->play();
}

void SoundManager::PlayRandomBg() {
    // A draw of 3 picks InGameBg1 and a draw of 7 picks InGameBg2; either one loops.
    PlayBackgroundSound(world().random().range(0, 10) < 5 ? &InGameBg1 : &InGameBg2, true);
}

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

std::vector<std::pair<const char*, SoundInfor*>> SoundManager::Entries() {
    // The pointers lead to this object's own members, so writing through one changes what later
    // plays. The names must match the JSON keys: an entry left out here would be refused by
    // LoadMix as "no such sound".
    return {{"InGameBg1", &InGameBg1},       {"InGameBg2", &InGameBg2},
            {"InGameBattle", &InGameBattle}, {"MeleeAtkSFX", &MeleeAtkSFX},
            {"LazerSFX", &LazerSFX},         {"RangerSFX", &RangerSFX},
            {"ThunderSFX", &ThunderSFX},     {"MeteorSFX", &MeteorSFX},
            {"SheepSFX", &SheepSFX},         {"Card_Use_Fail", &Card_Use_Fail},
            {"CoinSFX", &CoinSFX},           {"Lose_SFX", &Lose_SFX},
            {"Win_SFX", &Win_SFX},           {"Reward_SFX", &Reward_SFX},
            {"YeahSFX", &YeahSFX},           {"Upgrade_SFX", &Upgrade_SFX},
            {"UI_Click", &UI_Click}};
}

bool SoundManager::LoadMix(const std::string& file) {
    engine::Log& log = world().log();
    std::ifstream in(file);
    if (!in) {
        log.error(file + ": cannot be read; every sound keeps its built-in clip and volume");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const std::optional<engine::Json> parsed = engine::parseJson(text.str(), error);
    // Text that does not parse reports the parser's error; valid JSON with another root, such as
    // an array, gets the message about the root.
    if (!parsed || !parsed->is_object()) {
        log.error(file + ": " + (parsed ? "(root): not a JSON object" : error) +
                  "; every sound keeps its built-in clip and volume");
        return false;
    }
    const engine::Json& root = *parsed;
    bool ok = true;
    // Marks the whole load as failed but does not end it, so one bad entry does not keep the
    // others from being read.
    const auto refuse = [&](const std::string& field, const std::string& problem) {
        log.error(file + ": " + field + ": " + problem);
        ok = false;
    };
    const auto entries = Entries();
    for (const auto& [key, value] : root.items()) {
        SoundInfor* target = nullptr;
        for (const auto& [name, info] : entries)
            if (key == name) target = info;
        if (!target) {
            refuse(key, "no such sound");
            continue;
        }
        if (!value.is_object()) {
            refuse(key, "expected an object with \"clip\" and \"volume\"");
            continue;
        }
        // Edits go to a copy, so an entry changes as a whole or not at all: a good clip next to a
        // volume of 1.5 leaves both old values. A field that is absent keeps its present value.
        SoundInfor read = *target;
        bool good = true;
        if (value.contains("clip")) {
            const engine::Json& clip = value["clip"];
            if (!clip.is_string() || clip.get<std::string>().empty()) {
                refuse(key + ".clip", "expected a clip name");
                good = false;
            } else {
                read.Clip = clip.get<std::string>();
            }
        }
        if (value.contains("volume")) {
            const engine::Json& volume = value["volume"];
            // A value that is not a number becomes -1.0, so the range test below refuses it too; 0
            // and 1 themselves pass.
            const double v = volume.is_number() ? volume.get<double>() : -1.0;
            if (v < 0.0 || v > 1.0) {
                refuse(key + ".volume", "expected a number from 0 to 1");
                good = false;
            } else {
                read.Volume = static_cast<float>(v);
            }
        }
        if (good) *target = read;
    }
    return ok;
}
