/*
 * Turns JSON sound recipes into mono 44.1 kHz clips and can store a clip as a WAV file.
 * parseRecipe checks each field through Reader and fills a Recipe of layers; render expands each
 * layer into voices, runs them through oscillator, filter and envelope into a mix, then removes
 * drift and scales to the recipe's peak. Noise is seeded from the recipe, the layer's index and
 * the voice's place in it, so results do not depend on which thread finishes first. The file and
 * folder functions wrap these two steps and report problems as text in the result instead of
 * throwing them away.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <numbers>

#include "engine/core/SideBySide.h"
#include "engine/json/Json.h"

namespace engine::synth {

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kSineSize = 4096;
// Frames per control update, about 0.36 ms. Pitch and cutoff stand still within a block, so a
// larger value is cheaper but makes fast sweeps and attacks coarser.
constexpr std::size_t kBlock = 16;

// --- reading -------------------------------------------------------------------------------------

// Reads one JSON object field by field; the first problem wins and names its path.
class Reader {
  public:
    // The error text is shared by reference with the nested readers, so a failure in an envelope
    // or filter also stops the reader of the layer around it. The JSON value is held by reference
    // too and must outlive the reader.
    Reader(const Json& json, std::string path, std::string& error)
        : json_(json), path_(std::move(path)), error_(error) {}

    bool failed() const { return !error_.empty(); }
    /// A key from the file is shown as it is unless it could break the "field: problem" form
    /// (empty, or holding anything but letters, digits and '_'); then it is quoted.
    std::string at(std::string_view key) const {
        const bool plain = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
        const std::string shown = plain ? std::string(key) : engine::quotedText(key);
        return path_.empty() ? shown : path_ + "." + shown;
    }
    void fail(const std::string& field, const std::string& problem) {
        if (error_.empty()) error_ = field + ": " + problem;
    }
    bool has(std::string_view key) const { return json_.contains(key); }
    const Json& get(std::string_view key) const { return json_.at(key); }

    bool isObject(std::string_view what) {
        if (json_.is_object()) return true;
        fail(path_.empty() ? std::string(what) : path_, std::string("expected an object, found ") + json_.type_name());
        return false;
    }
    void allowOnly(std::initializer_list<std::string_view> keys) {
        // Unknown keys are refused, since a misspelt field would otherwise quietly keep its
        // default.
        for (auto it = json_.begin(); it != json_.end() && !failed(); ++it)
            if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) fail(at(it.key()), "unknown field");
    }
    template <class T>
    void number(std::string_view key, T& out, double lo, double hi) {
        // A missing field leaves `out` as it was. Callers rely on this: they pass in the default
        // and read it back unchanged.
        if (failed() || !has(key)) return;
        const Json& v = get(key);
        if (!v.is_number()) return fail(at(key), std::string("expected a number, found ") + v.type_name());
        const double d = v.get<double>();
        // The negated test also refuses NaN, for which both comparisons are false.
        if (!(d >= lo && d <= hi)) return fail(at(key), "value " + v.dump() + " outside " + trim(lo) + ".." + trim(hi));
        // For an integer target the cast drops the fraction, 2.5 becoming 2, so readFilter and
        // parseRecipe test poles and tile for whole numbers separately.
        out = static_cast<T>(d);
    }
    void boolean(std::string_view key, bool& out) {
        if (failed() || !has(key)) return;
        const Json& v = get(key);
        if (!v.is_boolean()) return fail(at(key), std::string("expected true or false, found ") + v.type_name());
        out = v.get<bool>();
    }
    /// Hz given as a number or as a note name.
    void frequency(std::string_view key, float& out) {
        if (failed() || !has(key)) return;
        const Json& v = get(key);
        if (v.is_string()) {
            if (auto f = noteFrequency(v.get<std::string>())) {
                out = *f;
                return;
            }
            return fail(at(key), engine::quotedText(v.get<std::string>()) + " is not a note name");
        }
        number(key, out, 1.0, 20000.0);
    }
    template <class E>
    void choice(std::string_view key, E& out, std::initializer_list<std::pair<std::string_view, E>> names) {
        if (failed() || !has(key)) return;
        const Json& v = get(key);
        if (!v.is_string()) return fail(at(key), std::string("expected a name, found ") + v.type_name());
        const std::string s = v.get<std::string>();
        std::string known;
        for (const auto& [name, value] : names) {
            if (s == name) {
                out = value;
                return;
            }
            // The list of names grows while searching, so it is complete exactly when nothing
            // matched and the message needs it.
            known += (known.empty() ? "" : ", ") + std::string(name);
        }
        fail(at(key), "unknown " + engine::quotedText(s) + " (" + known + ")");
    }

  private:
    static std::string trim(double d) {
        std::string s = std::to_string(d);
        // to_string writes six decimals: 0.300000 is cut to 0.3, and 30.000000 to "30." whose dot
        // the next line removes.
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    const Json& json_;
    std::string path_;
    std::string& error_;
};

void readEnvelope(Reader& parent, const std::string& key, Envelope& env, std::string& error) {
    if (!parent.has(key)) return;
    Reader r(parent.get(key), parent.at(key), error);
    if (!r.isObject(key)) return;
    r.allowOnly({"attack", "decay", "sustain", "release"});
    r.number("attack", env.attack, 0.0, 30.0);
    r.number("decay", env.decay, 0.0, 30.0);
    r.number("sustain", env.sustain, 0.0, 1.0);
    r.number("release", env.release, 0.0, 30.0);
}

void readFilter(Reader& parent, Filter& filter, std::string& error) {
    if (!parent.has("filter")) return;
    Reader r(parent.get("filter"), parent.at("filter"), error);
    if (!r.isObject("filter")) return;
    r.allowOnly({"type", "cutoff", "cutoffEnd", "q", "poles"});
    // Giving a filter object at all switches the filter on, as a low-pass unless `type` says
    // otherwise.
    filter.type = FilterType::LowPass;
    r.choice(
        "type", filter.type,
        {{"lowpass", FilterType::LowPass}, {"highpass", FilterType::HighPass}, {"bandpass", FilterType::BandPass}});
    r.number("cutoff", filter.cutoff, 10.0, 20000.0);
    r.number("cutoffEnd", filter.cutoffEnd, 10.0, 20000.0);
    r.number("q", filter.q, 0.3, 30.0);
    // The upper bound is the size of FilterState's lp_ array, which is indexed by pole. Raise both
    // together.
    r.number("poles", filter.poles, 1, 4);
    if (!r.failed() && r.has("poles") && !r.get("poles").is_number_integer())
        r.fail(r.at("poles"), "expected a whole number");
}

// Serves vibrato and tremolo. maxDepth carries the unit: vibrato depth is in semitones, up to 12,
// while tremolo depth is a share of the level, up to 1.
void readRate(Reader& parent, const std::string& key, float& rate, float& depth, double maxDepth, std::string& error) {
    if (!parent.has(key)) return;
    Reader r(parent.get(key), parent.at(key), error);
    if (!r.isObject(key)) return;
    r.allowOnly({"rate", "depth"});
    r.number("rate", rate, 0.0, 100.0);
    r.number("depth", depth, 0.0, maxDepth);
}

// Fills layer.steps from notes or hits. It must run after `freq` has been read, because each hit
// copies layer.freq. A rest is a step without frequencies: it takes up its time but gives no
// voice.
void readSteps(Reader& r, Layer& layer) {
    if (r.has("notes") && r.has("hits")) return r.fail(r.at("hits"), "give notes or hits, not both");
    if (r.has("notes")) {
        const Json& notes = r.get("notes");
        if (!notes.is_array() || notes.empty()) return r.fail(r.at("notes"), "expected a list of note names");
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const std::string field = r.at("notes") + "[" + std::to_string(i) + "]";
            if (!notes[i].is_string()) return r.fail(field, "expected a note name or \"-\"");
            const std::string text = notes[i].get<std::string>();
            Step step;
            if (text != "-") {
                std::size_t from = 0;
                // Splits a chord at '+': "C4+E4" gives the pieces at 0 and 3, then `from` is 6 and
                // the loop ends. The test is <= so that a trailing '+' yields an empty piece,
                // which noteFrequency refuses.
                while (from <= text.size()) {
                    const std::size_t plus = std::min(text.find('+', from), text.size());
                    const auto f = noteFrequency(std::string_view(text).substr(from, plus - from));
                    if (!f) return r.fail(field, engine::quotedText(text) + " is not a note name");
                    step.freqs.push_back(*f);
                    from = plus + 1;
                }
            }
            layer.steps.push_back(std::move(step));
        }
    }
    if (r.has("hits")) {
        const Json& hits = r.get("hits");
        if (!hits.is_string() || hits.get<std::string>().empty())
            return r.fail(r.at("hits"), "expected a text of x, X and .");
        for (char c : hits.get<std::string>()) {
            if (c == ' ' || c == '|') continue;  // bar separators for the reader's eye
            Step step;
            if (c == 'X' || c == 'x') {
                step.freqs.push_back(layer.freq);
                step.level = c == 'X' ? 1.0f : 0.6f;
            } else if (c != '.') {
                return r.fail(r.at("hits"), std::string("unknown mark '") + c + "' (x, X, .)");
            }
            layer.steps.push_back(std::move(step));
        }
    }
}

// bpm is 0 when the recipe gave none. On false the layer may be half filled and `error` names the
// field.
bool readLayer(const Json& json, const std::string& path, double bpm, Layer& layer, std::string& error) {
    Reader r(json, path, error);
    if (!r.isObject(path)) return false;
    r.allowOnly({"wave",    "gain",  "start",     "startBeat", "length",   "hold",    "freq",
                 "freqEnd", "sweep", "sweepTime", "duty",      "vibrato",  "tremolo", "env",
                 "filter",  "notes", "hits",      "step",      "stepTime", "repeat"});
    if (!r.failed() && !r.has("wave")) r.fail(r.at("wave"), "missing");
    r.choice("wave", layer.wave,
             {{"sine", Wave::Sine},
              {"square", Wave::Square},
              {"saw", Wave::Saw},
              {"triangle", Wave::Triangle},
              {"noise", Wave::Noise},
              {"brown", Wave::Brown}});
    r.number("gain", layer.gain, 0.0, 4.0);
    const auto needsBpm = [&](std::string_view key) {
        if (!r.failed() && r.has(key) && bpm <= 0.0) r.fail(r.at(key), "counts beats, so the recipe needs a bpm");
    };
    // These checks must come before the divisions by bpm below. Once one fails, number() does
    // nothing, so startBeat stays -1 and stepBeats stays 0, and neither division is reached.
    needsBpm("startBeat");
    needsBpm("step");
    r.number("start", layer.start, 0.0, 600.0);
    // -1 stands for "not given", since beat 0 is a valid start.
    double startBeat = -1.0;
    r.number("startBeat", startBeat, 0.0, 4096.0);
    // A start in beats wins over one in seconds: beat 4 at 120 bpm is 2 s.
    if (startBeat >= 0.0) layer.start = startBeat * 60.0 / bpm;
    r.number("length", layer.length, 0.0005, 600.0);
    r.frequency("freq", layer.freq);
    r.frequency("freqEnd", layer.freqEnd);
    bool exp = true;
    r.choice("sweep", exp, {{"exp", true}, {"linear", false}});
    layer.expSweep = exp;
    r.number("sweepTime", layer.sweepTime, 0.0005, 600.0);
    r.number("duty", layer.duty, 0.05, 0.95);
    readRate(r, "vibrato", layer.vibratoRate, layer.vibratoDepth, 12.0, error);
    readRate(r, "tremolo", layer.tremoloRate, layer.tremoloDepth, 1.0, error);
    readEnvelope(r, "env", layer.env, error);
    readFilter(r, layer.filter, error);
    if (!r.failed()) readSteps(r, layer);
    double stepBeats = 0.0;
    r.number("step", stepBeats, 0.001, 64.0);
    // Half a beat at 120 bpm is 0.25 s. stepTime is read afterwards, so it wins when both are
    // given.
    if (stepBeats > 0.0) layer.stepTime = stepBeats * 60.0 / bpm;
    r.number("stepTime", layer.stepTime, 0.001, 60.0);
    r.number("hold", layer.hold, 0.01, 256.0);
    r.number("repeat", layer.repeat, 1, 1024);
    if (!r.failed() && !layer.steps.empty() && layer.stepTime <= 0.0)
        r.fail(r.at(r.has("notes") ? "notes" : "hits"), "a sequence needs step (beats) or stepTime (seconds)");
    if (!r.failed() && layer.steps.empty())
        for (std::string_view key : {"step", "stepTime", "hold", "repeat"})
            if (r.has(key)) {
                r.fail(r.at(key), "only a sequence (notes or hits) has it");
                break;
            }
    return !r.failed();
}

// --- sounding ------------------------------------------------------------------------------------

// Small fast generator: every recipe renders the same on every run.
struct Noise {
    // Must not be zero: the shifts and xors would then yield zero for ever. renderVoice sets the
    // lowest bit of the seed for this reason.
    std::uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967296.0f) - 1.0f;
    }
};

// Smooths the step of a saw or square over one sample so high notes do not fold back harshly.
float polyBlep(double t, double dt) {
    // t is the phase from 0 to 1 and dt the phase step per sample. The correction climbs to 1 just
    // before the wrap and starts again from -1 just after it. A saw at phase 0 would be -1;
    // subtracting -1 gives 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

// Level at t seconds into a voice that is held for `gate` seconds: a linear rise, an exponential
// fall towards sustain, then the release.
float envelopeAt(const Envelope& e, double t, double gate) {
    const auto held = [&](double u) -> double {
        if (u < e.attack) return e.attack > 0.0f ? u / e.attack : 1.0;
        // Without a decay the level stays at 1 and sustain is not used.
        if (e.decay <= 0.0f) return 1.0;
        const double x = (u - e.attack) / e.decay;
        // After one decay time the fall is nearly done, not cut off: with sustain 0.5 the level
        // there is 0.5 + 0.5 * e^-4, about 0.509.
        return e.sustain + (1.0 - e.sustain) * std::exp(-4.0 * x);
    };
    if (t < gate) return static_cast<float>(held(t));
    if (e.release <= 0.0f) return 0.0f;
    const double x = (t - gate) / e.release;
    if (x >= 1.0) return 0.0f;
    // The release starts from the level reached at the gate, so a voice let go halfway through its
    // attack fades from 0.5 without a jump. The factor (1 - x) brings it to exactly zero at the
    // end, which the exponential alone would not.
    return static_cast<float>(held(gate) * std::exp(-3.0 * x) * (1.0 - x));
}

// The filter of one voice. tune() changes only coefficients and leaves the running state alone, so
// it can be called between blocks for a sweep; it must be called once before the first process().
// Voices cannot share an instance, as each needs its own memory of past samples.
class FilterState {
  public:
    explicit FilterState(const Filter& f) : f_(f) {}
    void tune(float cutoff) {
        // The cap of 19845 Hz stays below half the sample rate, where the tangent used by the
        // band-pass grows without bound. A cutoff of 20000 from a recipe is brought down to it.
        cutoff = std::clamp(cutoff, 10.0f, 0.45f * kRate);
        if (f_.type == FilterType::BandPass) {
            const double g = std::tan(std::numbers::pi * cutoff / kRate);
            // q matters to the band-pass only, and poles to the other two types only.
            const double k = 1.0 / f_.q;
            a1_ = 1.0 / (1.0 + g * (g + k));
            a2_ = g * a1_;
            a3_ = g * a2_;
            invQ_ = 1.0 / f_.q;
        } else {
            // The share of the remaining distance a one-pole stage covers per sample: about 0.13
            // at 1000 Hz.
            a_ = 1.0 - std::exp(-kTwoPi * cutoff / kRate);
        }
    }
    template <FilterType F>
    float process(float x) {
        if constexpr (F == FilterType::LowPass) {
            // The stages run in series, each smoothing the output of the one before, so more poles
            // give a steeper slope.
            for (int p = 0; p < f_.poles; ++p) x = static_cast<float>(lp_[p] += a_ * (x - lp_[p]));
        } else if constexpr (F == FilterType::HighPass) {
            for (int p = 0; p < f_.poles; ++p) {
                lp_[p] += a_ * (x - lp_[p]);
                x = static_cast<float>(x - lp_[p]);
            }
        } else if constexpr (F == FilterType::BandPass) {
            // Trapezoidal state-variable filter: stable at any centre, gain 1 at the centre.
            const double v3 = x - ic2_;
            const double v1 = a1_ * ic1_ + a2_ * v3;
            const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
            ic1_ = 2.0 * v1 - ic1_;
            ic2_ = 2.0 * v2 - ic2_;
            x = static_cast<float>(v1 * invQ_);
        }
        return x;
    }

  private:
    Filter f_;
    double a_ = 1.0;
    double lp_[4] = {0, 0, 0, 0};
    double a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0, invQ_ = 1;
};

// One note to be sounded. A chord becomes several of these with the same start.
struct Voice {
    double start;  ///< seconds
    // Time the note is held; the layer's release is added after it.
    double gate;   ///< seconds
    float freq;
    float level;
};

// One period of a sine; read with linear interpolation it is far below audibility and much
// cheaper than the library sine, which matters for the long pads of the music loops.
const std::vector<float>& sineTable() {
    // Initialisation of a function's static is thread-safe, which matters here because layers and
    // files are rendered at the same time.
    static const std::vector<float> table = [] {
        // The extra entry closes the period, so sineAt can read i + 1 even when i is 4095.
        std::vector<float> t(kSineSize + 1);
        for (int i = 0; i <= kSineSize; ++i) t[i] = static_cast<float>(std::sin(kTwoPi * i / kSineSize));
        return t;
    }();
    return table;
}

// phase must lie in [0, 1), which Oscillator::next keeps by wrapping it. A phase of 0.25 reads
// entry 1024, the crest.
inline float sineAt(const float* table, double phase) {
    const double x = phase * kSineSize;
    const int i = static_cast<int>(x);
    const float frac = static_cast<float>(x - i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

// The running state of one voice. phase is the position within a period; brown is the slowly
// wandering sum behind brown noise. Both persist from block to block, so a voice has no seams
// between blocks.
struct Oscillator {
    double phase;
    double brown;
    Noise noise;

    template <Wave W>
    float next(double dt, float duty, const float* sine) {
        float s = 0.0f;
        if constexpr (W == Wave::Sine) {
            s = sineAt(sine, phase);
        } else if constexpr (W == Wave::Triangle) {
            // Runs from -1 at phase 0 to 1 at phase 0.5 and back. It has corners but no jumps, so
            // it needs no polyBlep.
            s = static_cast<float>(1.0 - 4.0 * std::abs(phase - 0.5));
        } else if constexpr (W == Wave::Saw) {
            s = static_cast<float>(2.0 * phase - 1.0) - polyBlep(phase, dt);
        } else if constexpr (W == Wave::Square) {
            s = phase < duty ? 1.0f : -1.0f;
            s += polyBlep(phase, dt);
            // The phase as measured from the falling edge, so the same smoothing fits there: with
            // duty 0.25, phase 0.3 becomes 0.05.
            double p2 = phase + 1.0 - duty;
            if (p2 >= 1.0) p2 -= 1.0;
            s -= polyBlep(p2, dt);
        } else if constexpr (W == Wave::Noise) {
            s = noise.next();
        } else {
            // A leaky sum: dividing by 1.02 pulls it back towards zero and keeps it within -1..1,
            // where a plain sum would wander off. The factor below makes up for its small swings.
            brown = (brown + 0.02 * noise.next()) / 1.02;
            s = static_cast<float>(brown * 3.5);
        }
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return s;
    }
};

/// One block of one voice added into the mix; `at` wraps at `n` (only loops get that far).
struct Block {
    float* out;
    std::size_t n;
    // The caller's write position. As it is a reference, the next block goes on where this one
    // ended even though Block itself is passed by value.
    std::size_t& at;
    std::size_t count;
    float level;
    float slope;
    double dt;
    float duty;
};

template <Wave W, FilterType F>
void runBlockOf(Block b, Oscillator& osc, FilterState& filter) {
    const float* sine = sineTable().data();
    float level = b.level;
    std::size_t at = b.at;
    for (std::size_t i = 0; i < b.count; ++i) {
        const float s = filter.process<F>(osc.next<W>(b.dt, b.duty, sine));
        b.out[at] += s * level;
        // Wrapping here is what carries a loop's tail round to its beginning.
        if (++at == b.n) at = 0;
        level += b.slope;
    }
    b.at = at;
}

template <Wave W>
void runBlockWave(FilterType f, Block b, Oscillator& osc, FilterState& filter) {
    switch (f) {
        case FilterType::None:
            return runBlockOf<W, FilterType::None>(b, osc, filter);
        case FilterType::LowPass:
            return runBlockOf<W, FilterType::LowPass>(b, osc, filter);
        case FilterType::HighPass:
            return runBlockOf<W, FilterType::HighPass>(b, osc, filter);
        case FilterType::BandPass:
            return runBlockOf<W, FilterType::BandPass>(b, osc, filter);
    }
}

// Picks, once per block, one of the loops compiled for each pair of wave and filter, so no
// per-sample branch on either is needed. A new Wave or FilterType needs a case here or in
// runBlockWave; without it the block would add nothing and `at` would not advance.
void runBlock(Wave w, FilterType f, Block b, Oscillator& osc, FilterState& filter) {
    switch (w) {
        case Wave::Sine:
            return runBlockWave<Wave::Sine>(f, b, osc, filter);
        case Wave::Square:
            return runBlockWave<Wave::Square>(f, b, osc, filter);
        case Wave::Saw:
            return runBlockWave<Wave::Saw>(f, b, osc, filter);
        case Wave::Triangle:
            return runBlockWave<Wave::Triangle>(f, b, osc, filter);
        case Wave::Noise:
            return runBlockWave<Wave::Noise>(f, b, osc, filter);
        case Wave::Brown:
            return runBlockWave<Wave::Brown>(f, b, osc, filter);
    }
}

// Adds one voice to what `out` already holds. In a loop, sound past the end wraps to the start: in
// a 2 s loop, a voice starting at 1.5 s and lasting 1 s puts its last half second on the first
// half second. Otherwise the voice is cut at the end of the clip.
void renderVoice(const Layer& layer, const Voice& v, std::uint32_t seed, bool loop, std::vector<float>& out) {
    const std::size_t n = out.size();
    const std::size_t first = static_cast<std::size_t>(std::llround(v.start * kRate));
    const std::size_t count = static_cast<std::size_t>(std::ceil((v.gate + layer.env.release) * kRate));
    if (count == 0 || (!loop && first >= n)) return;
    const std::size_t last = loop ? count : std::min(count, n - first);

    FilterState filter(layer.filter);
    const bool sweepsFilter = layer.filter.type != FilterType::None && layer.filter.cutoffEnd > 0.0f;
    filter.tune(layer.filter.cutoff);
    // Without its own time the pitch sweep takes the whole gate.
    const double sweepTime = layer.sweepTime > 0.0 ? layer.sweepTime : v.gate;
    // The end pitch keeps its ratio to the layer's base pitch: a layer going from 440 to 220 Hz
    // makes an 880 Hz note fall to 440.
    const float freqEnd = layer.freqEnd > 0.0f ? layer.freqEnd * (v.freq / layer.freq) : v.freq;
    const float gain = layer.gain * v.level;
    Oscillator osc{0.0, 0.0, Noise{seed | 1u}};

    // Pitch, filter and level are control signals: worked out once per block (a third of a
    // millisecond), the level ramped linearly across it.
    const auto levelAt = [&](double t) {
        // Tremolo only lowers the level: at depth 0.5 it swings between full and half, starting
        // from 0.75.
        float amp = envelopeAt(layer.env, t, v.gate) * gain;
        if (layer.tremoloDepth > 0.0f)
            amp *= 1.0f - layer.tremoloDepth * static_cast<float>(0.5 + 0.5 * std::sin(kTwoPi * layer.tremoloRate * t));
        return amp;
    };
    float level = levelAt(0.0);
    std::size_t at = first % n;
    for (std::size_t b = 0; b < last; b += kBlock) {
        const std::size_t blockEnd = std::min(last, b + kBlock);
        const double t = static_cast<double>(b) / kRate;
        double f = v.freq;
        if (freqEnd != v.freq) {
            const double u = std::min(t / sweepTime, 1.0);
            // Exponential sweeps move evenly in pitch and linear ones evenly in Hz: halfway from
            // 440 to 880 gives about 622 or 660 Hz.
            f = layer.expSweep ? v.freq * std::pow(freqEnd / v.freq, u) : v.freq + (freqEnd - v.freq) * u;
        }
        if (layer.vibratoDepth > 0.0f)
            f *= std::exp2(layer.vibratoDepth / 12.0 * std::sin(kTwoPi * layer.vibratoRate * t));
        const double dt = f / kRate;
        if (sweepsFilter) {
            // The filter sweep follows the gate, not sweepTime, and stays at cutoffEnd during the
            // release.
            const double u = std::min(t / v.gate, 1.0);
            filter.tune(
                static_cast<float>(layer.filter.cutoff * std::pow(layer.filter.cutoffEnd / layer.filter.cutoff, u)));
        }
        const float nextLevel = levelAt(static_cast<double>(blockEnd) / kRate);
        // Divided by the real block length, since the last block may be shorter than kBlock. Each
        // block ends on the level the next one starts from, which avoids steps in loudness.
        const float slope = (nextLevel - level) / static_cast<float>(blockEnd - b);

        runBlock(layer.wave, layer.filter.type, {out.data(), n, at, blockEnd - b, level, slope, dt, layer.duty}, osc,
                 filter);
        level = nextLevel;
    }
}

std::vector<Voice> voicesOf(const Layer& layer, double clipLength) {
    std::vector<Voice> voices;
    if (layer.steps.empty()) {
        // Without a length the voice fills the clip with its release included: in a 2 s clip,
        // start 0.5 and release 0.3 leave a gate of 1.2 s.
        const double gate =
            layer.length > 0.0 ? layer.length : std::max(0.0, clipLength - layer.start - layer.env.release);
        voices.push_back({layer.start, gate, layer.freq, 1.0f});
        return voices;
    }
    // hold counts steps, so values above 1 overlap the next one: 1.5 with steps of 0.25 s holds
    // for 0.375 s.
    const double gate = layer.length > 0.0 ? layer.length : layer.hold * layer.stepTime;
    double t = layer.start;
    for (int r = 0; r < layer.repeat; ++r)
        for (const Step& step : layer.steps) {
            for (float f : step.freqs) voices.push_back({t, gate, f, step.level});
            // Time moves on once per step, not per frequency, so chord notes sound together and
            // rests leave a gap.
            t += layer.stepTime;
        }
    return voices;
}

}  // namespace

// Accepts a letter in either case, an optional '#' or 'b', and a one-digit octave that may be
// negative. The result is in equal temperament with A4 at 440 Hz: C4 is semitone 0 in octave 4, so
// number 60, about 261.6 Hz.
std::optional<float> noteFrequency(std::string_view name) {
    static constexpr int kOffsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2) return std::nullopt;
    // Clearing this bit turns an ASCII lower-case letter into its capital.
    const char letter = static_cast<char>(name[0] & ~0x20);
    if (letter < 'A' || letter > 'G') return std::nullopt;
    // May leave 0..11 after an accidental, and the sum below still holds: Cb4 is 59, the same as
    // B3.
    int semitone = kOffsets[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#')
        ++semitone, ++i;
    else if (name[i] == 'b')
        --semitone, ++i;
    if (i >= name.size()) return std::nullopt;
    bool negative = false;
    if (name[i] == '-') negative = true, ++i;
    // Exactly one digit must be left, so "C44" and "C4x" are refused.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return std::nullopt;
    const int octave = (name[i] - '0') * (negative ? -1 : 1);
    const int midi = (octave + 1) * 12 + semitone;
    return static_cast<float>(440.0 * std::exp2((midi - 69) / 12.0));
}

// Returns nothing, with `error` naming the field, at the first problem. bpm is read before the
// layers because they convert beats to seconds with it.
std::optional<Recipe> parseRecipe(const Json& json, const std::string& name, std::string& error) {
    error.clear();
    Recipe recipe;
    recipe.name = name;
    Reader r(json, "", error);
    if (!r.isObject("(root)")) return std::nullopt;
    r.allowOnly({"length", "bpm", "bars", "beatsPerBar", "loop", "tile", "peak", "drive", "seed", "layers"});
    double bpm = 0.0, bars = 0.0, beatsPerBar = 4.0;
    r.number("bpm", bpm, 20.0, 400.0);
    r.number("bars", bars, 0.25, 256.0);
    r.number("beatsPerBar", beatsPerBar, 1.0, 16.0);
    r.number("length", recipe.length, 0.001, 600.0);
    // The length in seconds follows from the bars: 4 bars of 4 beats at 120 bpm make 8 s.
    if (!r.failed() && r.has("bars")) {
        if (bpm <= 0.0)
            r.fail("bars", "counts beats, so the recipe needs a bpm");
        else if (r.has("length"))
            r.fail("length", "give length or bars, not both");
        else
            recipe.length = bars * beatsPerBar * 60.0 / bpm;
    }
    if (!r.failed() && recipe.length <= 0.0) r.fail("length", "missing (seconds, or bpm and bars)");
    r.boolean("loop", recipe.loop);
    r.number("tile", recipe.tile, 1, 16);
    if (!r.failed() && r.has("tile") && !r.get("tile").is_number_integer()) r.fail("tile", "expected a whole number");
    if (!r.failed() && recipe.tile > 1 && !recipe.loop) r.fail("tile", "only a loop can be tiled");
    r.number("peak", recipe.peak, 0.01, 0.99);
    r.number("drive", recipe.drive, 0.0, 8.0);
    r.number("seed", recipe.seed, 0.0, 4294967295.0);
    if (!r.failed()) {
        if (!r.has("layers") || !r.get("layers").is_array() || r.get("layers").empty()) {
            r.fail("layers", "expected a list of at least one layer");
        } else {
            const Json& layers = r.get("layers");
            for (std::size_t i = 0; i < layers.size() && !r.failed(); ++i) {
                Layer layer;
                if (readLayer(layers[i], "layers[" + std::to_string(i) + "]", bpm, layer, error))
                    recipe.layers.push_back(std::move(layer));
            }
        }
    }
    if (r.failed()) return std::nullopt;
    return recipe;
}

// The length render() would give, without rendering. Each part is rounded down to whole frames: 1
// s in 8 tiles is 5512 frames a part, 44096 in all, not 44100. Keep this in step with render(), or
// clips kept by length alone would differ from their rendered form.
std::size_t frameCount(const Recipe& recipe) {
    const std::size_t total = std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(recipe.length * kRate)));
    const std::size_t tile = static_cast<std::size_t>(std::max(1, recipe.tile));
    return std::max<std::size_t>(1, total / tile) * tile;
}

AudioClip render(const Recipe& recipe) {
    AudioClip clip;
    clip.name = recipe.name;
    clip.sampleRate = kRate;
    clip.channels = 1;
    clip.loopable = recipe.loop;
    const std::size_t total = std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(recipe.length * kRate)));
    const std::size_t tile = static_cast<std::size_t>(std::max(1, recipe.tile));
    // A tiled loop renders its first part as a loop of its own; the copies then join seamlessly.
    const std::size_t n = std::max<std::size_t>(1, total / tile);
    std::vector<float>& out = clip.samples;
    out.assign(n, 0.0f);
    // Voices without a length fill one part of a tiled loop, not the whole clip.
    const double partLength = recipe.length / static_cast<double>(tile);

    // Layers of long clips (the music) render side by side, each into its own buffer.
    const auto renderLayer = [&recipe, partLength](std::size_t index, std::vector<float>& into) {
        // Every voice gets a seed from the recipe's seed, the layer's index and its own place in
        // the layer, so noise layers differ from each other and yet repeat on every run. The
        // unsigned arithmetic may wrap, which is well defined.
        std::uint32_t seed = (recipe.seed + 7919u * static_cast<std::uint32_t>(index)) * 2654435761u;
        const Layer& layer = recipe.layers[index];
        for (const Voice& v : voicesOf(layer, partLength))
            renderVoice(layer, v, seed += 0x9E3779B9u, recipe.loop, into);
    };
    // Clips of a second or less, or with a single layer, are rendered in turn without extra
    // buffers.
    if (recipe.layers.size() > 1 && n > static_cast<std::size_t>(kRate)) {
        // Layer 0 writes straight into `out`, so one buffer fewer is needed. The jobs refer to
        // these buffers, which must not be resized while they run.
        std::vector<std::vector<float>> parts(recipe.layers.size() - 1, std::vector<float>(n, 0.0f));
        std::vector<std::function<void()>> jobs;
        jobs.push_back([&renderLayer, &out] { renderLayer(0, out); });
        for (std::size_t i = 1; i < recipe.layers.size(); ++i)
            jobs.push_back([&renderLayer, &parts, i] { renderLayer(i, parts[i - 1]); });
        runSideBySide(jobs);
        // Summed after all jobs have finished and in layer order: float addition depends on order,
        // so a fixed one keeps the result the same on every run.
        for (const auto& part : parts)
            for (std::size_t i = 0; i < n; ++i) out[i] += part[i];
    } else {
        for (std::size_t i = 0; i < recipe.layers.size(); ++i) renderLayer(i, out);
    }

    // Sub-audible drift (brown noise, asymmetric envelopes) wastes headroom and thumps on stop.
    if (recipe.loop) {
        // A loop only has its mean subtracted, because a constant shift leaves the join between
        // end and start intact. The filter used in the other branch starts from rest and would
        // disturb it.
        double mean = 0.0;
        for (float s : out) mean += s;
        mean /= static_cast<double>(n);
        for (float& s : out) s -= static_cast<float>(mean);
    } else {
        // A one-pole high-pass at 20 Hz, a being about 0.997: it passes changes and lets a
        // constant offset die away.
        const double a = std::exp(-kTwoPi * 20.0 / kRate);
        double x1 = 0.0, y1 = 0.0;
        for (float& s : out) {
            const double y = s - x1 + a * y1;
            x1 = s;
            y1 = y;
            s = static_cast<float>(y);
        }
        // A short fade so the clip always ends on silence.
        const std::size_t fade = std::min<std::size_t>(n, kRate / 200);
        // Counts back from the end over at most 220 frames, 5 ms: i = 0 multiplies the last sample
        // by zero.
        for (std::size_t i = 0; i < fade; ++i) out[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }

    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::abs(s));
    // A silent mix is left as it is, since dividing by its peak would blow up.
    if (peak > 1e-9f) {
        if (recipe.drive > 0.0f) {
            // Soft saturation lifts the body of drum-heavy mixes without a hard edge anywhere.
            const float norm = std::tanh(recipe.drive);
            // Dividing by norm puts the loudest sample exactly at recipe.peak, while quieter ones
            // are raised: with drive 2, a sample at half the peak comes out at about 0.79 of
            // recipe.peak.
            for (float& s : out) s = std::tanh(recipe.drive * s / peak) / norm * recipe.peak;
        } else {
            const float k = recipe.peak / peak;
            for (float& s : out) s *= k;
        }
    }
    if (tile > 1) {
        // Copied last, so that drift removal and scaling work on one part only and all copies are
        // identical. The iterators are taken after the resize, which may move the data.
        out.resize(n * tile);
        for (std::size_t t = 1; t < tile; ++t)
            std::copy(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n),
                      out.begin() + static_cast<std::ptrdiff_t>(t * n));
    }
    return clip;
}

// With `samples` false the recipe is still read and checked, so a bad one gives the same error;
// only the sounding is skipped and the clip carries its length instead.
RenderedRecipe renderRecipeFile(const std::string& file, bool samples) {
    RenderedRecipe result;
    std::string error;
    std::optional<Json> own;
    // The pointer may lead into `own`, so `own` has to live as long as `json` is used.
    const Json* json = parsedJsonFile(file, own, error);  // no copy of a value the memo keeps
    if (!json) {
        result.error = error;
        return result;
    }
    const std::string name = std::filesystem::path(file).stem().string();
    const std::optional<Recipe> recipe = parseRecipe(*json, name, error);
    if (!recipe) {
        result.error = file + ": " + error;
        return result;
    }
    if (samples) {
        result.clip = render(*recipe);
    } else {
        result.clip.name = recipe->name;
        result.clip.sampleRate = kRate;
        result.clip.loopable = recipe->loop;
        result.clip.silentFrames = frameCount(*recipe);
    }
    return result;
}

std::vector<RenderedRecipe> renderRecipeFolder(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path().string());
    std::vector<RenderedRecipe> out;
    // A folder that cannot be opened gives a single entry holding the error, so callers handle it
    // like a bad recipe.
    if (ec) {
        RenderedRecipe missing;
        missing.error = folder + ": (folder): " + ec.message();
        out.push_back(std::move(missing));
        return out;
    }
    // Directory order is unspecified; sorting makes the order of clips and error lines repeatable.
    std::sort(files.begin(), files.end());
    // Sized before the jobs start: each job writes only its own slot, so they need no lock and the
    // vector never moves under them.
    out.resize(files.size());
    std::vector<std::function<void()>> jobs;
    jobs.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        jobs.push_back([&out, &files, i] { out[i] = renderRecipeFile(files[i]); });
    runSideBySide(jobs);
    return out;
}

bool writeWav(const AudioClip& clip, const std::string& file) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    const std::vector<std::int16_t> pcm = clip.toInt16();
    // Bytes are written lowest first by hand, as WAV requires, whatever the byte order of the
    // machine.
    const auto u32 = [&out](std::uint32_t v) {
        const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
        out.write(b, 4);
    };
    const auto u16 = [&out](std::uint16_t v) {
        const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
        out.write(b, 2);
    };
    const auto bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    const auto channels = static_cast<std::uint16_t>(clip.channels);
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 44 bytes of header less 8 is 36. One
    // second of mono at 44100 Hz has 88200 data bytes, so 88236 is written.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is plain integer PCM, matching the 16 bits per sample written below.
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::int16_t s : pcm) u16(static_cast<std::uint16_t>(s));
    return static_cast<bool>(out);
}

}  // namespace engine::synth
