// Sound through the engine's audio sources: effects and music follow the sound switch, music is
// silenced (not stopped) at a match end, and two effects in one frame share the source volume.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "game/core/Catalogue.h"
#include "game/ui/SoundManager.h"

namespace {

// Runs the sound manager on the null audio backend, which records the clips each source played and
// its current volume, so sound can be checked without a device. A test must call start first: it
// stores the sound switch before the manager is first requested, then fills the two pointers the
// test reads. Effects go through one source and music through another, and the checks look each up
// by its source id.
struct SoundFixture : ::testing::Test {
    engine::World w;
    SoundManager* sound = nullptr;
    engine::NullAudioBackend* backend = nullptr;
    void start(int soundSwitch) {
        w.store().setInt(Settings::SOUND, soundSwitch);
        sound = SoundManager::Instance(w);
        backend = engine::audioOf(w).nullBackend();
        ASSERT_NE(backend, nullptr);
    }
};

}  // namespace

TEST_F(SoundFixture, EffectsPlayOnceEachAndShareTheSourceVolume) {
    start(1);
    sound->UI_Click.Volume = 0.4f;
    sound->CoinSFX.Volume = 0.8f;
    sound->PlaySound(sound->UI_Click);
    sound->PlaySound(sound->CoinSFX);
    const engine::SourceId sfx = sound->SFxSound->sourceId();
    EXPECT_EQ(backend->clipsPlayedBy(sfx), (std::vector<std::string>{"UI_Click", "CoinSFX"}));
    // Both effects use one source, so there is one volume for the two: 0.4 is set for the click,
    // then 0.8 for the coin, and 0.8 is what remains.
    EXPECT_FLOAT_EQ(backend->volumeOf(sfx), 0.8f);
}

TEST_F(SoundFixture, WithTheSoundOffEffectsAreSkippedAndMusicStartsSilent) {
    start(0);
    sound->PlaySound(sound->UI_Click);
    EXPECT_TRUE(backend->clipsPlayedBy(sound->SFxSound->sourceId()).empty());
    sound->PlayBackgroundSound(&sound->InGameBattle, true);
    const engine::SourceId bg = sound->BackgroundSound->sourceId();
    // Unlike an effect, music is started even with the switch off. It plays at volume 0 and is
    // still recorded as the current clip.
    EXPECT_EQ(backend->clipsPlayedBy(bg), (std::vector<std::string>{"InGameBattle"}));
    EXPECT_FLOAT_EQ(backend->volumeOf(bg), 0.0f);
    EXPECT_EQ(sound->CurrentBgClip, "InGameBattle");
}

TEST_F(SoundFixture, StoppingTheMusicOnlySilencesIt) {
    start(1);
    sound->PlayBackgroundSound(&sound->InGameBg1, true);
    ASSERT_TRUE(sound->BackgroundSound->isPlaying());
    sound->StopBackgroundSound();
    EXPECT_TRUE(sound->BackgroundSound->isPlaying());
    EXPECT_FLOAT_EQ(backend->volumeOf(sound->BackgroundSound->sourceId()), 0.0f);
    sound->PlayBackgroundSound(nullptr, true);  // no entry: the volume comes back
    EXPECT_FLOAT_EQ(backend->volumeOf(sound->BackgroundSound->sourceId()), 1.0f);
}
