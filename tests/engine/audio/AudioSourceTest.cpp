// Sources on scene objects through the null backend: what is played, one-shot, stopped and at
// which volume is recorded in order; playing ends with the clip; deactivation stops a source.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;
using Kind = NullAudioBackend::Call::Kind;

namespace {

// Makes a flat clip whose length is what counts: the sample count is seconds times 44100, cut to a
// whole number, so 0.1 s gives 4410 samples.
AudioClip tone(const std::string& name, double seconds) {
    AudioClip c;
    c.name = name;
    c.samples.assign(static_cast<std::size_t>(seconds * 44100), 0.1f);
    return c;
}

// Members are built in declaration order, so the world must come first: the references below it
// point at things reached through it. The clips are added in the constructor body, after both
// sources exist.
struct AudioWorld : ::testing::Test {
    AudioWorld() {
        audio.addClip(tone("music", 2.0));
        audio.addClip(tone("hit", 0.1));
        audio.addClip(tone("coin", 0.14));
    }
    World world;
    Audio& audio = audioOf(world);
    // Bound once at construction, so it stays with the backend installed at that moment.
    NullAudioBackend& calls = *audio.nullBackend();
    AudioSource& music = world.createObject("music").addComponent<AudioSource>();
    AudioSource& effects = world.createObject("effects").addComponent<AudioSource>();
};

}  // namespace

TEST_F(AudioWorld, RecordsPlayOneShotStopAndVolumeInOrder) {
    music.clip = audio.clip("music");
    music.loop = true;
    music.setVolume(0.4f);
    music.play();
    // Two effects in one frame both play; the second volume is the source's from then on.
    effects.setVolume(0.7f);
    effects.playOneShot(audio.clip("hit"));
    effects.setVolume(0.3f);
    effects.playOneShot(audio.clip("coin"), 0.5f);
    // Volume zero is recorded as a volume change and not as a stop; the music keeps its place as a
    // playing source.
    music.setVolume(0.0f);
    effects.stop();

    const auto& c = calls.calls();
    // Has to be an assertion, because the loop below indexes the eight expected rows by the
    // recorded size.
    ASSERT_EQ(c.size(), 8u);
    const struct {
        Kind kind;
        SourceId source;
        const char* clip;
        float volume;
    } expected[] = {{Kind::Volume, music.sourceId(), "", 0.4f},   {Kind::Play, music.sourceId(), "music", 0.4f},
                    {Kind::Volume, effects.sourceId(), "", 0.7f}, {Kind::OneShot, effects.sourceId(), "hit", 0.7f},
                    {Kind::Volume, effects.sourceId(), "", 0.3f}, {Kind::OneShot, effects.sourceId(), "coin", 0.3f},
                    {Kind::Volume, music.sourceId(), "", 0.0f},   {Kind::Stop, effects.sourceId(), "", 0.3f}};
    for (std::size_t i = 0; i < c.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i].kind, expected[i].kind);
        EXPECT_EQ(c[i].source, expected[i].source);
        EXPECT_EQ(c[i].clip, expected[i].clip);
        EXPECT_FLOAT_EQ(c[i].volume, expected[i].volume);
    }
    EXPECT_TRUE(c[1].loop);
    // The per-shot scale is kept apart from the source volume: the coin call records volume 0.3
    // and scale 0.5, not their product 0.15.
    EXPECT_FLOAT_EQ(c[5].scale, 0.5f);
    EXPECT_EQ(calls.clipsPlayedBy(effects.sourceId()), (std::vector<std::string>{"hit", "coin"}));
    EXPECT_NE(music.sourceId(), effects.sourceId());
}

TEST_F(AudioWorld, PlayingFollowsTheGameClockUntilTheClipEndsOrStops) {
    music.clip = audio.clip("hit");  // 0.1 s
    music.play();
    EXPECT_TRUE(music.isPlaying());
    // Three ticks reach 0.06 s, short of the 0.1 s clip; the next three reach 0.12 s and pass its
    // end.
    for (int i = 0; i < 3; ++i) world.tick(0.02f);
    EXPECT_TRUE(music.isPlaying());
    for (int i = 0; i < 3; ++i) world.tick(0.02f);
    EXPECT_FALSE(music.isPlaying());

    music.loop = true;
    music.play();
    // 0.6 s is six times the clip's length, so only looping can keep it playing.
    for (int i = 0; i < 30; ++i) world.tick(0.02f);
    EXPECT_TRUE(music.isPlaying());
    music.stop();
    EXPECT_FALSE(music.isPlaying());
    // One-shots do not make the source's clip play.
    effects.playOneShot(audio.clip("coin"));
    EXPECT_FALSE(effects.isPlaying());
}

TEST_F(AudioWorld, NothingToPlayRecordsNothingAndRangesAreClamped) {
    music.play();                               // no clip yet
    effects.playOneShot(audio.clip("absent"));  // unknown name reads as no clip
    // Must come before the setVolume calls below, since those are recorded too.
    EXPECT_TRUE(calls.calls().empty());
    EXPECT_FALSE(audio.clip("absent"));

    music.setVolume(3.0f);
    EXPECT_FLOAT_EQ(music.volume(), 1.0f);
    music.setVolume(-1.0f);
    EXPECT_FLOAT_EQ(music.volume(), 0.0f);
    // The scale is clamped like the volume, so 7 arrives at the backend as 1.
    effects.playOneShot(audio.clip("hit"), 7.0f);
    EXPECT_FLOAT_EQ(calls.calls().back().scale, 1.0f);
}

TEST_F(AudioWorld, DeactivatingTheObjectStopsItsSource) {
    music.clip = audio.clip("music");
    music.loop = true;
    music.play();
    music.gameObject().setActive(false);
    // Looking at the last call also shows that nothing is recorded after the stop.
    EXPECT_EQ(calls.calls().back().kind, Kind::Stop);
    EXPECT_FALSE(music.isPlaying());
}

TEST(AudioOf, OneAudioPerWorld) {
    World a;
    World b;
    EXPECT_EQ(&audioOf(a), &audioOf(a));
    EXPECT_NE(&audioOf(a), &audioOf(b));
    // Clips belong to one world's audio, so a name added to the first stays unknown in the second.
    audioOf(a).addClip(tone("x", 0.1));
    EXPECT_TRUE(audioOf(a).clip("x"));
    EXPECT_FALSE(audioOf(b).clip("x"));
    // Installing no backend keeps a recording one.
    audioOf(a).setBackend(nullptr);
    EXPECT_NE(audioOf(a).nullBackend(), nullptr);
}

TEST(AudioClipPcm, Int16RoundTripSaturates) {
    AudioClip c;
    c.name = "pcm";
    c.channels = 2;
    c.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f};
    const auto pcm = c.toInt16();
    // The scale is 32767 on both sides: 0.5 gives 16383.5 and rounds to 16384, -1 gives -32767,
    // and 2.0 is held at 32767 instead of wrapping round.
    EXPECT_EQ(pcm, (std::vector<std::int16_t>{0, 16384, -16384, 32767, -32767, 32767}));
    const AudioClip back = AudioClip::fromInt16("pcm", pcm, 2);
    // Six samples over two channels are three frames, and the duration counts frames, not samples.
    EXPECT_EQ(back.frames(), 3u);
    EXPECT_NEAR(back.samples[1], 0.5f, 1e-4f);
    EXPECT_NEAR(back.seconds(), 3.0 / 44100.0, 1e-9);
}
