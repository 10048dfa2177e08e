// The synthesizer that makes every clip of the game from a recipe (content/sounds/*.json) at
// start-up: layers of oscillators (sine, square, saw, triangle, white and brown noise) with an
// attack/decay/sustain/release envelope, pitch sweeps, vibrato, tremolo and one filter each
// (one-pole low/high pass, band-pass), played once or as a note or hit sequence. Looping clips
// wrap every tail that runs past the end back onto the start, so the loop point never clicks.
// The mix is normalised to the recipe's peak, so nothing clips. Recipe fields: see the bottom.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/json/JsonFwd.h"

namespace engine::synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise, Brown };
enum class FilterType { None, LowPass, HighPass, BandPass };

struct Envelope {
    float attack = 0.002f;  ///< seconds to full level
    float decay = 0.0f;     ///< seconds from full level towards sustain; 0 = none
    float sustain = 1.0f;   ///< level held until the gate closes. [0..1]
    float release = 0.01f;  ///< seconds to silence after the gate
};

struct Filter {
    FilterType type = FilterType::None;
    float cutoff = 1000.0f;   ///< Hz (band-pass: centre)
    float cutoffEnd = -1.0f;  ///< Hz at the end of the gate; < 0 = no sweep
    float q = 0.707f;         ///< band-pass only. [0.3..30]
    int poles = 1;            ///< low/high pass: one-pole stages in a row. [1..4]
};

/// One step of a sequence: the frequencies sounding together (empty = rest) and its level.
struct Step {
    std::vector<float> freqs;
    float level = 1.0f;
};

struct Layer {
    Wave wave = Wave::Sine;
    float gain = 1.0f;          ///< level in the mix before normalising. [0..4]
    double start = 0.0;         ///< seconds from the clip's start
    double length = -1.0;       ///< seconds the gate stays open; < 0 = to the clip's end
    float freq = 440.0f;        ///< Hz
    float freqEnd = -1.0f;      ///< Hz reached after sweepTime; < 0 = no sweep
    bool expSweep = true;       ///< sweep evenly in pitch (else in Hz)
    double sweepTime = -1.0;    ///< seconds; < 0 = the gate's length
    float duty = 0.5f;          ///< square only. [0.05..0.95]
    float vibratoRate = 0.0f;   ///< Hz
    float vibratoDepth = 0.0f;  ///< semitones, either way
    float tremoloRate = 0.0f;   ///< Hz
    float tremoloDepth = 0.0f;  ///< [0..1]
    Envelope env;
    Filter filter;
    std::vector<Step> steps;  ///< empty = one voice at `freq`
    double stepTime = 0.0;    ///< seconds per step
    float hold = 1.0f;        ///< steps each voice's gate stays open
    int repeat = 1;           ///< times the sequence plays
};

struct Recipe {
    std::string name;
    double length = 0.0;  ///< seconds
    bool loop = false;
    float peak = 0.8f;   ///< the mix's largest sample after normalising. (0..0.99]
    float drive = 0.0f;  ///< soft saturation before normalising; 0 = none. [0..8]
    int tile = 1;        ///< a loop made of this many copies of its first part, rendered once. [1..16]
    std::uint32_t seed = 1;
    std::vector<Layer> layers;
};

/// Hz of a note name ("A4" = 440, "C#3", "Eb5"); none when it is not one.
std::optional<float> noteFrequency(std::string_view name);

/// Reads a recipe; on failure `error` is "field: problem" and none is returned.
std::optional<Recipe> parseRecipe(const Json& json, const std::string& name, std::string& error);

/// The clip (mono, 44.1 kHz) of a recipe.
AudioClip render(const Recipe& recipe);
/// The clip's frame count, as render() makes it.
std::size_t frameCount(const Recipe& recipe);

struct RenderedRecipe {
    AudioClip clip;
    std::string error;  ///< "file: field: problem" when the recipe was refused
};

/// Reads and renders one file; the clip is named after the file's stem. Without `samples` the
/// recipe is only read and checked, and the clip carries its length alone (silentFrames).
RenderedRecipe renderRecipeFile(const std::string& file, bool samples = true);
/// Every `*.json` of a folder, by file name, rendered in parallel.
std::vector<RenderedRecipe> renderRecipeFolder(const std::string& folder);

/// Writes a clip as 16-bit PCM WAV (for inspecting clips with outside tools); false on failure.
bool writeWav(const AudioClip& clip, const std::string& file);

}  // namespace engine::synth

// Recipe fields (unknown fields are refused, so a typo never goes unheard):
//   length (s) | bpm + bars [+ beatsPerBar = 4]; loop; tile (loops only); peak; drive; seed; layers: [...]
//   layer: wave, gain, start (s) | startBeat, length (s) | hold (steps), freq (Hz or note name),
//          freqEnd, sweep ("exp" | "linear"), sweepTime, duty, vibrato {rate, depth},
//          tremolo {rate, depth}, env {attack, decay, sustain, release},
//          filter {type ("lowpass" | "highpass" | "bandpass"), cutoff, cutoffEnd, q, poles},
//          notes ["C4", "-", "E4+G4", ...] | hits "x.X." (X = accent, x = 0.6, . = rest),
//          step (beats, needs bpm) | stepTime (s), repeat
