// The synthesizer: pitch, sweeps, filters, envelopes, sequences, loop wrap and normalising on
// small recipes; then every shipped recipe (length, audible, never clipping, clean ends and
// seamless loops); and one clear error line for a bad recipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>

#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "tests/TempDir.h"

using namespace engine;
using testing_support::TempDir;

namespace {

constexpr double kRate = 44100.0;

// Takes a recipe from JSON text to samples. A recipe that is refused fails the test with its error
// text and yields an empty clip, so the caller can carry on.
AudioClip renderText(const std::string& text) {
    std::string error;
    const auto json = parseJson(text, error);
    EXPECT_TRUE(json) << error;
    const auto recipe = synth::parseRecipe(*json, "test", error);
    EXPECT_TRUE(recipe) << error;
    return recipe ? synth::render(*recipe) : AudioClip{};
}

// Root mean square level between two times in seconds, read as mono at kRate. The huge default end
// is cut to the clip's size, and an empty window gives 0 instead of dividing by zero.
double rms(const std::vector<float>& s, double from = 0.0, double to = 1e9) {
    const std::size_t a = static_cast<std::size_t>(from * kRate);
    const std::size_t b = std::min(s.size(), static_cast<std::size_t>(to * kRate));
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

/// Upward zero crossings per second in [from, to): the pitch of a clean tone.
double crossingRate(const std::vector<float>& s, double from, double to) {
    const std::size_t a = static_cast<std::size_t>(from * kRate);
    const std::size_t b = std::min(s.size(), static_cast<std::size_t>(to * kRate));
    int crossings = 0;
    // Starts one past the window's first sample because each step looks back at the one before.
    for (std::size_t i = a + 1; i < b; ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++crossings;
    return crossings / (static_cast<double>(b - a) / kRate);
}

/// How fast the signal moves from sample to sample against its level: high for bright sounds.
double brightness(const std::vector<float>& s) {
    double diff = 0.0, level = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        diff += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
        level += s[i] * s[i];
    }
    // Both sums run over the same samples, so the ratio does not change with the clip's gain and
    // clips normalised differently can be compared.
    return std::sqrt(diff / level);
}

}  // namespace

// Sharps and flats of the same key must agree (C#4 and Db4), and octaves may be negative: C-1 lies
// 69 semitones below A4, and 440 / 2^(69/12) is 8.176 Hz.
TEST(NoteNames, MapToEqualTemperedFrequencies) {
    const struct {
        const char* name;
        double hz;
    } cases[] = {{"A4", 440.0},   {"C4", 261.626}, {"C#4", 277.183}, {"Db4", 277.183}, {"A0", 27.5},
                 {"E6", 1318.51}, {"B5", 987.767}, {"Eb4", 311.127}, {"C-1", 8.176}};
    for (const auto& c : cases) {
        const auto f = synth::noteFrequency(c.name);
        ASSERT_TRUE(f) << c.name;
        EXPECT_NEAR(*f, c.hz, 0.01) << c.name;
    }
    // These cover an empty name, a missing octave, an unknown letter, an octave too high, an
    // accidental without an octave, a two-digit octave and a lone rest mark.
    for (const char* bad : {"", "A", "H4", "A9", "Ab", "a#", "C44", "-"})
        EXPECT_FALSE(synth::noteFrequency(bad)) << bad;
}

TEST(Synth, ToneSoundsAtItsPitchAndSweepsGoTheirWay) {
    const AudioClip tone = renderText(R"({"length": 1, "layers": [{"wave": "sine", "freq": 1000}]})");
    // The window leaves out both ends of the clip. It holds about 800 crossings in 0.8 s, so
    // miscounting one at an edge moves the result by 1.25 Hz, inside the tolerance of 3.
    EXPECT_NEAR(crossingRate(tone.samples, 0.1, 0.9), 1000.0, 3.0);

    const struct {
        const char* wave;
        double hz;
    } waves[] = {{"square", 220.0}, {"saw", 330.0}, {"triangle", 440.0}};
    // One crossing more or less in the 0.4 s window is worth 2.5 Hz, which the tolerance of 4
    // covers.
    for (const auto& w : waves) {
        const AudioClip clip = renderText(std::string(R"({"length": 0.5, "layers": [{"wave": ")") + w.wave +
                                          R"(", "freq": )" + std::to_string(w.hz) + "}]}");
        EXPECT_NEAR(crossingRate(clip.samples, 0.05, 0.45), w.hz, 4.0) << w.wave;
    }

    const AudioClip down =
        renderText(R"({"length": 1, "layers": [{"wave": "sine", "freq": 2000, "freqEnd": 500, "sweep": "exp"}]})");
    // One crossing in a 50 ms window counts for 20 Hz and the pitch moves meanwhile, hence the
    // wide tolerances. Near the end the sweep is still above 500: at 0.955 s it is 2000 *
    // 0.25^0.955, about 532 Hz.
    EXPECT_NEAR(crossingRate(down.samples, 0.0, 0.05), 2000.0, 150.0);
    EXPECT_NEAR(crossingRate(down.samples, 0.93, 0.98), 500.0, 60.0);
    // An even sweep in pitch passes the geometric middle (1000 Hz) halfway through.
    EXPECT_NEAR(crossingRate(down.samples, 0.47, 0.53), 1000.0, 60.0);

    const AudioClip vibrato =
        renderText(R"({"length": 1, "layers": [{"wave": "sine", "freq": 1000, "vibrato": {"rate": 5, "depth": 1}}]})");
    // A semitone of swing at 5 Hz: the quarter periods above and below differ by about 12 %.
    const double high = crossingRate(vibrato.samples, 0.0, 0.1);
    // At 5 Hz a cycle lasts 0.2 s, so the first 0.1 s lies above the base pitch and the second 0.1
    // s below it.
    const double low = crossingRate(vibrato.samples, 0.1, 0.2);
    // Averaged over half a sine cycle a swing of one semitone comes to 0.64 semitone, so the two
    // halves lie about 1.27 semitones or 7.6 % apart. The bound of 6 % sits just under that
    // average, not under the peak difference.
    EXPECT_GT(high, low * 1.06);
}

TEST(Synth, FiltersShapeNoise) {
    // Renders one second of noise through the given filter object; an empty string leaves the
    // filter field out of the recipe altogether.
    const auto noiseThrough = [](const std::string& filter) {
        return renderText(R"({"length": 1, "layers": [{"wave": "noise")" +
                          (filter.empty() ? std::string() : ", \"filter\": " + filter) + "}]}");
    };
    const double raw = brightness(noiseThrough("").samples);
    const double low = brightness(noiseThrough(R"({"type": "lowpass", "cutoff": 300, "poles": 2})").samples);
    const double high = brightness(noiseThrough(R"({"type": "highpass", "cutoff": 8000})").samples);
    // Neighbouring samples of white noise are independent, so their difference has twice the
    // variance of one sample, and the ratio of the two levels is the square root of 2.
    EXPECT_NEAR(raw, std::sqrt(2.0), 0.1);  // white noise
    EXPECT_LT(low, 0.1);
    // Removing the slow part leaves more sample-to-sample movement for the same level. The ratio
    // can rise from 1.41 towards 2, its value for a signal that flips sign at each sample.
    EXPECT_GT(high, raw * 1.1);

    // Brown noise is dark without any filter.
    EXPECT_LT(brightness(renderText(R"({"length": 1, "layers": [{"wave": "brown"}]})").samples), 0.3);
}

TEST(Synth, BandPassKeepsItsCentreAndCutsEitherSide) {
    // Two layers in one mix, so normalising keeps their ratio: a tone through the filter
    // against the same tone, one octave apart, read in turn.
    const auto kept =
        [](double hz) {
            const std::string f = std::to_string(hz);
            // The filtered tone plays first and ends at 0.45 s; the plain one starts at 0.5 s, so
            // the two never overlap and can be measured apart.
            const AudioClip clip = renderText(R"({"length": 1, "layers": [
            {"wave": "sine", "freq": )" + f + R"(, "length": 0.45, "env": {"release": 0.001},
             "filter": {"type": "bandpass", "cutoff": 1000, "q": 4}},
            {"wave": "sine", "freq": )" + f + R"(, "start": 0.5, "length": 0.45, "env": {"release": 0.001}}]})");
            // Both windows start 0.2 s into their own tone, past the onset where the filter is
            // still settling, and have the same length, so the quotient is the filter's gain at
            // this frequency.
            return rms(clip.samples, 0.2, 0.45) / rms(clip.samples, 0.7, 0.95);
        };
    EXPECT_NEAR(kept(1000.0), 1.0, 0.03);
    // 250 and 4000 Hz are each two octaves from the centre. There f/c and c/f differ by 3.75,
    // times q 4 is 15, and 1 / sqrt(1 + 225) gives about 0.07.
    EXPECT_LT(kept(250.0), 0.1);
    EXPECT_LT(kept(4000.0), 0.1);
    EXPECT_NEAR(kept(1100.0), 0.794, 0.03);  // 1 / sqrt(1 + q² (f/c - c/f)²)
}

TEST(Synth, EnvelopeShapesTheLevel) {
    // The level rises until 0.1 s, falls to a quarter by 0.3 s, holds until the layer's length
    // ends at 0.6 s and fades out by 0.8 s. The release comes after the length and is not part of
    // it.
    const AudioClip clip = renderText(R"({"length": 1, "layers": [{"wave": "sine", "freq": 500, "length": 0.6,
        "env": {"attack": 0.1, "decay": 0.2, "sustain": 0.25, "release": 0.2}}]})");
    const auto& s = clip.samples;
    // Levels are compared with each other inside one clip, because the mix is normalised and
    // absolute values would depend on the peak.
    EXPECT_LT(rms(s, 0.0, 0.02), rms(s, 0.08, 0.1) * 0.4);           // rising
    EXPECT_NEAR(rms(s, 0.45, 0.6) / rms(s, 0.1, 0.12), 0.25, 0.05);  // held at sustain
    EXPECT_LT(rms(s, 0.7, 0.8), rms(s, 0.5, 0.6) * 0.6);             // released
    EXPECT_LT(rms(s, 0.81, 1.0), 1e-6);                              // silent after release
}

TEST(Synth, SequencesPlayNotesHitsAndRests) {
    const AudioClip notes = renderText(R"({"length": 0.4, "layers": [{"wave": "sine",
        "notes": ["A4", "-", "A5", "A4+E5"], "stepTime": 0.1, "hold": 0.8, "env": {"attack": 0.001, "release": 0.005}}]})");
    // With hold 0.8 each note sounds for 0.08 s of its 0.1 s step, so this window stays inside the
    // first note. One crossing in 60 ms is worth 16.7 Hz, hence the tolerance of 20.
    EXPECT_NEAR(crossingRate(notes.samples, 0.01, 0.07), 440.0, 20.0);
    // The window spans the whole rest, so the first note's release has to be over before the
    // second step begins.
    EXPECT_LT(rms(notes.samples, 0.1, 0.2), 1e-4);
    EXPECT_NEAR(crossingRate(notes.samples, 0.21, 0.27), 880.0, 20.0);
    // Two equal voices at different pitches add in power, which raises the level by about 1.41;
    // the bound of 1.2 tells that from a single voice.
    EXPECT_GT(rms(notes.samples, 0.31, 0.37), rms(notes.samples, 0.01, 0.07) * 1.2);  // a chord is two voices

    const AudioClip hits = renderText(R"({"bpm": 120, "bars": 1, "layers": [{"wave": "sine", "freq": 300,
        "hits": "X.x.", "step": 1, "hold": 0.5}]})");
    // One bar of four beats at 120 bpm is 2 s, so each one-beat step lasts 0.5 s and hold 0.5
    // sounds for 0.25 s of it.
    EXPECT_NEAR(hits.seconds(), 2.0, 1e-3);
    const double accent = rms(hits.samples, 0.0, 0.2);
    // The small x falls on the third step, at 1.0 s, and plays at 0.6 of the level of the capital
    // X.
    EXPECT_NEAR(rms(hits.samples, 1.0, 1.2) / accent, 0.6, 0.02);
    EXPECT_LT(rms(hits.samples, 0.5, 1.0), 1e-4);
}

TEST(Synth, LoopsWrapTailsOntoTheirStartAndOneShotsCutThem) {
    // The shared tail of both recipes closes the object itself, so the text put before it must
    // open the brace and end in a comma. The tone runs from 0.9 to 1.1 s, past the end of a
    // one-second clip.
    const std::string late = R"("layers": [{"wave": "sine", "freq": 400, "start": 0.9, "length": 0.2,
        "env": {"attack": 0.001, "release": 0.01}}]})";
    const AudioClip looped = renderText(R"({"length": 1, "loop": true, )" + late);
    const AudioClip once = renderText(R"({"length": 1, )" + late);
    EXPECT_TRUE(looped.loopable);
    // The 0.1 s beyond the end is mixed in at the start of the loop, where the layer itself has
    // nothing to play. Without looping that stretch is dropped and the start stays silent.
    EXPECT_GT(rms(looped.samples, 0.0, 0.09), 0.1);
    EXPECT_LT(rms(once.samples, 0.0, 0.09), 1e-4);
    // The wrap is a step like any other.
    const auto& s = looped.samples;
    // A sine of amplitude 1 moves at most 2 pi f / rate per sample, here 0.057; the extra factor 2
    // doubles that as leeway.
    EXPECT_LT(std::abs(s.back() - s.front()), 2.0 * 2.0 * std::numbers::pi * 400.0 / kRate);
}

TEST(Synth, TiledLoopRepeatsItsFirstPartSeamlessly) {
    const AudioClip clip =
        renderText(R"({"bpm": 120, "bars": 2, "loop": true, "tile": 2, "layers": [{"wave": "triangle",
        "notes": ["C4", "E4", "G4", "C5"], "step": 1, "hold": 1.5, "env": {"attack": 0.01, "release": 0.4}}]})");
    const auto& s = clip.samples;
    // Two bars at 120 bpm are 4 s in total. The tile count splits that length into two parts of 2
    // s and does not multiply it.
    ASSERT_EQ(s.size(), 4u * 44100u);
    const std::size_t half = s.size() / 2;
    // The parts must match sample for sample, not just closely.
    EXPECT_TRUE(std::equal(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(half),
                           s.begin() + static_cast<std::ptrdiff_t>(half)));
    // The last note's release runs over each part's end into the next part's start.
    EXPECT_GT(rms(s, 2.0, 2.05), 0.05);
    // Checks the joint between the two parts; the next line checks the joint from the clip's end
    // back to its start.
    EXPECT_LT(std::abs(s[half] - s[half - 1]), 0.05f);
    EXPECT_LT(std::abs(s.front() - s.back()), 0.05f);
}

TEST(Synth, MixIsNormalisedToItsPeakAndRendersTheSameEveryTime) {
    // The gains could add up to 11 before normalising, so the peak of 0.5 can only come from
    // scaling the mix. The fixed seed is there for the noise, which must repeat exactly in the
    // second render.
    const std::string text = R"({"length": 0.3, "peak": 0.5, "seed": 9, "layers": [
        {"wave": "noise", "gain": 3}, {"wave": "saw", "freq": 200, "gain": 4}, {"wave": "sine", "freq": 90, "gain": 4}]})";
    const AudioClip a = renderText(text);
    const AudioClip b = renderText(text);
    float peak = 0.0f;
    for (float s : a.samples) peak = std::max(peak, std::abs(s));
    EXPECT_NEAR(peak, 0.5f, 1e-4f);
    EXPECT_EQ(a.samples, b.samples);

    // Drive saturates softly: the same peak, a fuller body.
    const AudioClip driven = renderText(R"({"length": 0.3, "peak": 0.5, "drive": 3, "layers": [
        {"wave": "sine", "freq": 200, "env": {"attack": 0.001, "decay": 0.1, "sustain": 0.1}}]})");
    const AudioClip plain = renderText(R"({"length": 0.3, "peak": 0.5, "layers": [
        {"wave": "sine", "freq": 200, "env": {"attack": 0.001, "decay": 0.1, "sustain": 0.1}}]})");
    float drivenPeak = 0.0f;
    for (float s : driven.samples) drivenPeak = std::max(drivenPeak, std::abs(s));
    EXPECT_NEAR(drivenPeak, 0.5f, 1e-3f);
    EXPECT_GT(rms(driven.samples), rms(plain.samples) * 1.3);
}

TEST(Synth, WavFileHoldsTheClip) {
    TempDir dir;
    AudioClip clip = renderText(R"({"length": 0.01, "layers": [{"wave": "sine", "freq": 1000}]})");
    ASSERT_TRUE(synth::writeWav(clip, dir.file("x.wav")));
    // A 44-byte header comes before two bytes per sample: 441 samples make 926 bytes.
    EXPECT_EQ(std::filesystem::file_size(dir.file("x.wav")), 44u + 2u * clip.samples.size());
    // A missing parent folder is not created; the write reports failure through its return value.
    EXPECT_FALSE(synth::writeWav(clip, dir.file("missing/x.wav")));
}

// --- every shipped recipe ------------------------------------------------------------------------

namespace {

struct Expected {
    double seconds;
    bool loop;
};

// Every clip the game plays, with its length from the sound table.
const std::map<std::string, Expected>& shippedClips() {
    // Music lengths are written as bars * beats * 60 / bpm: 16 bars of 4 beats at 90 bpm last
    // 42.67 s, and 8 bars at 130 bpm last 14.77 s. The map keeps its names sorted, which the name
    // comparison below relies on.
    static const std::map<std::string, Expected> clips = {{"UI_Click", {0.04, false}},
                                                          {"Card_Use_Fail", {0.18, false}},
                                                          {"MeleeAtkSFX", {0.12, false}},
                                                          {"LazerSFX", {0.25, false}},
                                                          {"RangerSFX", {0.2, false}},
                                                          {"ThunderSFX", {1.5, false}},
                                                          {"MeteorSFX", {0.8, false}},
                                                          {"SheepSFX", {0.4, false}},
                                                          {"CoinSFX", {0.14, false}},
                                                          {"Upgrade_SFX", {0.35, false}},
                                                          {"Reward_SFX", {0.6, false}},
                                                          {"YeahSFX", {0.8, false}},
                                                          {"Win_SFX", {1.2, false}},
                                                          {"Lose_SFX", {1.0, false}},
                                                          {"InGameBg1", {16 * 4 * 60.0 / 90.0, true}},
                                                          {"InGameBg2", {16 * 4 * 60.0 / 90.0, true}},
                                                          {"InGameBattle", {8 * 4 * 60.0 / 130.0, true}}};
    return clips;
}

class ShippedRecipes : public ::testing::Test {
  protected:
    // Renders the whole sound folder once for the suite, since each test gets its own fixture
    // object and would otherwise repeat the work. The tests share the result and must only read
    // it.
    static void SetUpTestSuite() {
        rendered_ = new std::vector<synth::RenderedRecipe>(synth::renderRecipeFolder(HEXHORDE_CONTENT_DIR "/sounds"));
    }
    static void TearDownTestSuite() {
        delete rendered_;
        // Cleared so that no stale pointer is left once the suite has ended.
        rendered_ = nullptr;
    }
    static std::vector<synth::RenderedRecipe>* rendered_;
};
std::vector<synth::RenderedRecipe>* ShippedRecipes::rendered_ = nullptr;

}  // namespace

TEST_F(ShippedRecipes, EveryClipOfTheSoundTableIsThereAndNothingElse) {
    std::vector<std::string> names;
    for (const auto& r : *rendered_) {
        // Comparing with an empty string makes a failure print the recipe's own error text.
        EXPECT_EQ(r.error, "");
        names.push_back(r.clip.name);
    }
    std::vector<std::string> expected;
    for (const auto& [name, e] : shippedClips()) expected.push_back(name);
    // Only this side needs sorting; the expected names already come out of the map in order.
    // Comparing the full lists catches missing, extra and duplicated clips alike.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
}

TEST_F(ShippedRecipes, WriteAsWavWhereHexhordeSoundDumpPoints) {
    // For listening or `sox FILE -n stat` outside the tests; nothing is written without the variable.
    const char* dump = std::getenv("HEXHORDE_SOUND_DUMP");
    // A variable that is set but empty counts as unset.
    if (!dump || !*dump) GTEST_SKIP() << "set HEXHORDE_SOUND_DUMP to a folder to get the clips as WAV";
    // Needed first because writeWav does not make folders; a folder that already exists is no
    // error.
    std::filesystem::create_directories(dump);
    for (const auto& r : *rendered_)
        EXPECT_TRUE(synth::writeWav(r.clip, std::string(dump) + "/" + r.clip.name + ".wav"));
}

TEST_F(ShippedRecipes, AreTheirLengthAudibleCleanAndNeverClip) {
    for (const auto& r : *rendered_) {
        const auto it = shippedClips().find(r.clip.name);
        // A clip outside the table has no expected values here; the test of the names is the one
        // that reports it.
        if (it == shippedClips().end()) continue;
        const auto& s = r.clip.samples;
        SCOPED_TRACE(r.clip.name);
        EXPECT_EQ(r.clip.sampleRate, 44100);
        // One millisecond of tolerance is about 44 samples.
        EXPECT_NEAR(r.clip.seconds(), it->second.seconds, 1e-3);
        EXPECT_EQ(r.clip.loopable, it->second.loop);
        EXPECT_GT(rms(s), 0.05);
        float peak = 0.0f;
        for (float x : s) peak = std::max(peak, std::abs(x));
        // Full scale is 1.0, so this leaves a tenth of it as headroom.
        EXPECT_LE(peak, 0.9f);
        if (!it->second.loop) {
            // Starts and stops on silence: no click when it begins or ends.
            EXPECT_LT(std::abs(s.front()), 0.01f);
            // The end is held ten times tighter than the start.
            EXPECT_LT(std::abs(s.back()), 0.001f);
        }
    }
}

TEST_F(ShippedRecipes, LoopsRunFromTheirEndIntoTheirStartWithoutAJump) {
    for (const auto& r : *rendered_) {
        if (!r.clip.loopable) continue;
        const auto& s = r.clip.samples;
        SCOPED_TRACE(r.clip.name);
        // The largest step inside the loop bounds what a smooth wrap may do.
        std::vector<float> steps;
        for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        // Takes the 99.9th percentile, so that a few extreme steps inside the loop do not loosen
        // the bound: in a loop of 42.67 s about 1900 steps may be larger. The partial sort puts
        // only this one index in its final place, which is all that is read afterwards.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        const float typical = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::abs(s.back() - s.front()), typical);
        // And the music does not stop for long anywhere in the loop.
        for (double t = 0.0; t + 1.0 < r.clip.seconds(); t += 1.0) EXPECT_GT(rms(s, t, t + 1.0), 0.02) << t;
    }
}

TEST_F(ShippedRecipes, LengthOnlyClipsLastExactlyAsLongAsTheRenderedOnes) {
    // A run nobody hears keeps clips without samples; when their sounds end must not change.
    for (const auto& r : *rendered_) {
        SCOPED_TRACE(r.clip.name);
        // The last argument asks for the clip without its samples; name, length and loop flag must
        // still be filled in.
        const synth::RenderedRecipe bare =
            synth::renderRecipeFile(HEXHORDE_CONTENT_DIR "/sounds/" + r.clip.name + ".json", false);
        EXPECT_EQ(bare.error, "");
        EXPECT_TRUE(bare.clip.samples.empty());
        EXPECT_EQ(bare.clip.name, r.clip.name);
        // With no samples to count, the frame count has to be worked out separately, so it is
        // compared exactly here, as are the seconds.
        EXPECT_EQ(bare.clip.frames(), r.clip.frames());
        EXPECT_EQ(bare.clip.seconds(), r.clip.seconds());
        EXPECT_EQ(bare.clip.loopable, r.clip.loopable);
    }
}

// --- refusing bad recipes ------------------------------------------------------------------------

TEST(Recipes, BadFieldGivesOneErrorLineNamingFileAndField) {
    // Each row pairs a recipe with the start of the message it must cause. The last one is broken
    // JSON, with a comma before the closing brace, so there is no field to name and the error is
    // placed at the root.
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {R"({"length": 0.1, "layers": [{"wave": "sawtooth"}]})", "layers[0].wave: unknown \"sawtooth\""},
        {R"({"length": 0.1, "layers": [{"wave": "sine", "fraq": 440}]})", "layers[0].fraq: unknown field"},
        {R"({"layers": [{"wave": "sine"}]})", "length: missing"},
        {R"({"length": 0.1, "layers": []})", "layers: expected a list"},
        {R"({"length": 0.1, "layers": [{"freq": 300}]})", "layers[0].wave: missing"},
        {R"({"length": 0.1, "layers": [{"wave": "sine", "freq": "Q4"}]})", "layers[0].freq: \"Q4\" is not a note"},
        {R"({"length": 0.1, "layers": [{"wave": "sine", "notes": ["A4", "A12"], "stepTime": 0.1}]})",
         "layers[0].notes[1]: \"A12\" is not a note"},
        {R"({"length": 0.1, "layers": [{"wave": "sine", "notes": ["A4"], "step": 1}]})",
         "layers[0].step: counts beats, so the recipe needs a bpm"},
        {R"({"length": 0.1, "layers": [{"wave": "sine", "notes": ["A4"]}]})", "layers[0].notes: a sequence needs"},
        {R"({"length": 0.1, "layers": [{"wave": "noise", "hits": "x.o."}]})", "layers[0].hits: unknown mark 'o'"},
        {R"({"length": 0.1, "layers": [{"wave": "sine", "env": {"sustain": 1.5}}]})",
         "layers[0].env.sustain: value 1.5 outside 0..1"},
        {R"({"length": 0.1, "layers": [{"wave": "noise", "filter": {"type": "notch"}}]})",
         "layers[0].filter.type: unknown \"notch\""},
        {R"({"length": 0.1, "layers": [{"wave": "noise", "filter": {"poles": 2.5}}]})",
         "layers[0].filter.poles: expected a whole number"},
        {R"({"length": 0.1, "layers": [{"wave": "sine", "repeat": 2}]})",
         "layers[0].repeat: only a sequence (notes or hits) has it"},
        {R"({"length": "long", "layers": [{"wave": "sine"}]})", "length: expected a number, found string"},
        {R"({"length": 1, "tile": 2, "layers": [{"wave": "sine"}]})", "tile: only a loop can be tiled"},
        {R"({"length": 0.1, "layers": [{"wave": "sine"}],})", "(root):"},
    };
    for (const auto& c : cases) {
        // A new folder and log for each row, so errors from one case cannot be counted in the
        // next.
        TempDir dir;
        std::ofstream(dir.file("Good.json")) << R"({"length": 0.1, "layers": [{"wave": "sine"}]})";
        std::ofstream(dir.file("Bad.json")) << c.text;
        Log log;
        Audio audio;
        // The return value counts the clips that loaded: the good file still gets in beside the
        // bad one.
        EXPECT_EQ(audio.loadRecipes(dir.str(), log), 1) << c.text;
        ASSERT_EQ(log.errorCount(), 1u) << c.text;
        const std::string line = log.lines().front().text;
        // Searching backwards from position 0 can only match at the very start, so this tests a
        // prefix and leaves the rest of the message free.
        EXPECT_EQ(line.rfind(dir.file("Bad.json") + ": " + c.field, 0), 0u) << line;
        EXPECT_TRUE(audio.clip("Good"));
        EXPECT_FALSE(audio.clip("Bad"));
    }
}

TEST(Recipes, MissingFolderIsOneErrorLine) {
    Log log;
    Audio audio;
    // A folder that cannot be read loads nothing and is reported once, under a folder label in
    // place of a field name.
    EXPECT_EQ(audio.loadRecipes("/nonexistent/sounds", log), 0);
    ASSERT_EQ(log.errorCount(), 1u);
    EXPECT_TRUE(log.contains("/nonexistent/sounds: (folder):"));
}

TEST(Recipes, RenderedOnFirstUseWithEachProblemLoggedOnce) {
    TempDir dir;
    std::ofstream(dir.file("Good.json")) << R"({"length": 0.1, "layers": [{"wave": "sine"}]})";
    std::ofstream(dir.file("Bad.json")) << R"({"length": 0.1, "layers": [{"wave": "sqare"}]})";
    std::ofstream(dir.file("Secret.json")) << R"({"length": 0.1, "layers": [{"wave": "sine"}]})";
    Log log;
    Audio audio;
    // Pointing at a folder that does not exist must leave the audio usable, and the failed lookup
    // of Good must not be remembered once the real folder is set.
    audio.useRecipes(dir.file("sub"), log);  // nothing there yet: lookups fail softly
    EXPECT_FALSE(audio.clip("Good"));
    audio.useRecipes(dir.str(), log);
    // Drops whatever the missing folder logged, so the counts below start from zero.
    log.clear();
    // Choosing a folder renders nothing by itself; names appear only once a clip has been asked
    // for.
    EXPECT_TRUE(audio.clipNames().empty());
    const ClipRef good = audio.clip("Good");
    ASSERT_TRUE(good);
    // Equal references mean the second lookup returned the stored clip and did not render another.
    EXPECT_EQ(audio.clip("Good"), good);  // rendered once
    EXPECT_EQ(audio.clipNames(), std::vector<std::string>{"Good"});
    EXPECT_EQ(log.errorCount(), 0u);

    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(audio.clip("Bad"));
        EXPECT_FALSE(audio.clip("Absent"));
        // This path leads back into the same folder, to a valid recipe that exists, so the lookup
        // must fail because of the form of the name and not because the file is absent.
        EXPECT_FALSE(audio.clip("../" + std::filesystem::path(dir.str()).filename().string() + "/Secret"));
    }
    // Six failed lookups leave three lines: the second round finds each failure already known and
    // stays quiet.
    ASSERT_EQ(log.errorCount(), 3u);
    EXPECT_TRUE(log.contains(dir.file("Bad.json") + ": layers[0].wave: unknown \"sqare\""));
    EXPECT_TRUE(log.contains(dir.file("Absent.json") + ": (file): no recipe for the clip \"Absent\""));
    EXPECT_TRUE(log.contains("no recipe for the clip \"../"));
}

namespace {
/// A backend that hears what it is given and does nothing else.
class ListeningBackend : public AudioBackend {
  public:
    // Empty bodies are enough, since the test needs only the presence of a backend that is not the
    // recorder; that alone decides whether clips get their samples.
    void play(SourceId, const ClipRef&, bool) override {}
    void playOneShot(SourceId, const ClipRef&, float) override {}
    void stop(SourceId) override {}
    void setVolume(SourceId, float) override {}
    bool isPlaying(SourceId) const override { return false; }
};
}  // namespace

TEST(Recipes, UnheardClipsKeepTheirLengthUntilABackendHearsThem) {
    TempDir dir;
    // Tiled, so the length is not simply length times rate.
    std::ofstream(dir.file("Loop.json"))
        << R"({"length": 0.30001, "loop": true, "tile": 4, "layers": [{"wave": "sine"}]})";
    Log log;
    Audio audio;
    audio.useRecipes(dir.str(), log);
    // With just the recorder installed the clip carries its length but no samples.
    const ClipRef silent = audio.clip("Loop");
    ASSERT_TRUE(silent);
    EXPECT_TRUE(silent->samples.empty());
    EXPECT_EQ(audio.clip("Loop"), silent);  // worked out once

    // From here on a lookup has to replace the stored clip that has no samples with a rendered
    // one.
    audio.setBackend(std::make_unique<ListeningBackend>());
    const ClipRef heard = audio.clip("Loop");
    ASSERT_TRUE(heard);
    // The old reference stays valid beside the new one, and its length is still read below.
    EXPECT_NE(heard, silent);
    EXPECT_EQ(heard->samples.size(), heard->frames());
    // 0.30001 s is 13230.441 samples, which four parts cannot share evenly, so the result depends
    // on rounding. Both ways of getting the length must round alike, or a sound's end would depend
    // on the backend.
    EXPECT_EQ(heard->frames(), silent->frames());
    EXPECT_GT(rms(heard->samples), 0.1);
    EXPECT_EQ(audio.clip("Loop"), heard);

    audio.setBackend(nullptr);  // back to the recorder: what was heard stays as it is
    // Going back to the recorder does not throw rendered samples away.
    EXPECT_EQ(audio.clip("Loop"), heard);
    EXPECT_EQ(log.errorCount(), 0u);
}
