/*
 * Turns recipes of layers or note tracks into PCM clips by summing many short voices. Both render
 * methods reduce their recipe to VoiceSpecs and hand them to renderVoice, which runs oscillator,
 * filters, envelope and pan sample by sample and adds the result to a buffer. An effect is
 * rendered straight into its mono clip. Music is first cut into time-ordered parts that threads
 * render into private buffers, which are then added to the stereo loop with wrap-around before the
 * echo is applied. The length methods must agree with the rendering, because they fix the clip's
 * size before any voice is drawn.
 */
#include "backend/audio/synth.h"

#include "backend/audio/note_sequence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <system_error>
#include <thread>
#include <vector>

namespace backend {
namespace {

constexpr float kSr = static_cast<float>(PcmClip::kSampleRateHz);
constexpr float kInvSr = 1.0f / kSr;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// One note or tone, already resolved to frequencies, times and gains.
struct VoiceSpec {
    Waveform wave = Waveform::Sine;
    float duty = 0.5f;
    float freqStartHz = 440.0f;
    // This is the pitch held once the slide is over, and the pitch used throughout when there is
    // no slide.
    float freqEndHz = 440.0f;
    float slideS = 0.0f;
    bool slideExp = true;
    float vibratoHz = 0.0f;
    float vibratoSemitones = 0.0f;
    float detuneCents = 0.0f;
    Envelope env;
    // Only the held part of the tone; the release comes on top of it, so a voice sounds for holdS
    // plus env.releaseS.
    float holdS = 0.1f;
    float gain = 0.5f;
    float panGain[2] = {1.0f, 1.0f};
    float lowpassStartHz = 0.0f;
    // Zero or less means no sweep: the filter then stays at lowpassStartHz.
    float lowpassEndHz = 0.0f;
    float highpassHz = 0.0f;
    std::uint32_t noiseSeed = 1;
};

// A view of interleaved samples owned by someone else, who must keep them alive and unresized
// while voices are drawn. channels may be at most 2, the size of VoiceSpec::panGain.
struct Buffer {
    float* samples;
    int channels;
    size_t frames;
};

// One sine cycle in 4096 steps, plus a closing entry so that interpolation can read i + 1 from the
// last step. It is built on first use; initialisation of a function-local static is synchronised,
// which matters because several render threads may get here together.
const std::array<float, 4097>& sineTable() {
    static const std::array<float, 4097> table = [] {
        std::array<float, 4097> t{};
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = std::sin(kTwoPi * static_cast<float>(i) / 4096.0f);
        return t;
    }();
    return table;
}

// Linear interpolation in the sine table. phase must lie in [0, 1), or the index leaves the table.
// For example, phase 0.25 gives x = 1024 and f = 0, so the result is entry 1024, the crest.
inline float sine01(const std::array<float, 4097>& table, float phase) {
    const float x = phase * 4096.0f;
    const auto i = static_cast<size_t>(x);
    const float f = x - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

// Smooths the steps of square and saw so high notes do not alias into hiss.
inline float polyBlep(float t, float dt) {
    // t is the phase since the jump and dt the phase covered by one sample, so only the sample on
    // either side of a jump is corrected. At t = 0 this returns -1, which moves a saw from -1 to
    // 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Running state of one tone generator. phase stays in [0, 1) between calls; held is the current
// noise level, which is 0 until the first new value is drawn; rng must not be 0.
struct Oscillator {
    float phase = 0.0f;
    float held = 0.0f;
    std::uint32_t rng = 1;

    // dt is the frequency in cycles per sample.
    [[gnu::always_inline]] inline float next(const VoiceSpec& v, const std::array<float, 4097>& table,
                                             float dt) {
        // The unclamped step is kept for noise, where a frequency of zero or less means a fresh
        // value on every sample. Clamping dt to half a cycle keeps the phase below 1.5 after a
        // step.
        const float rawDt = dt;
        dt = std::min(dt, 0.5f);
        float out = 0.0f;
        switch (v.wave) {
        case Waveform::Sine:
            out = sine01(table, phase);
            break;
        case Waveform::Triangle:
            // A triangle changes slope but never jumps in level, so it needs no polyBlep
            // correction. It runs from 1 at phase 0 down to -1 at phase 0.5 and back.
            out = 4.0f * std::fabs(phase - 0.5f) - 1.0f;
            break;
        case Waveform::Saw:
            out = 2.0f * phase - 1.0f - polyBlep(phase, dt);
            break;
        case Waveform::Square: {
            // t2 is the phase measured from the falling edge. With duty 0.25 and phase 0.25 the
            // sum is 1.0, which wraps to 0: exactly on that edge. The rising edge at phase 0 is
            // corrected with phase itself, and the two corrections have opposite signs.
            float t2 = phase + 1.0f - v.duty;
            if (t2 >= 1.0f) t2 -= 1.0f;
            out = (phase < v.duty ? 1.0f : -1.0f) + polyBlep(phase, dt) - polyBlep(t2, dt);
            break;
        }
        case Waveform::Noise:
            out = held;
            break;
        }
        phase += dt;
        if (phase >= 1.0f || v.wave == Waveform::Noise) {
            // Noise is sample-and-hold at the voice's frequency: low pitches rumble, high ones hiss.
            const bool newSample = phase >= 1.0f || rawDt <= 0.0f || dt >= 0.5f;
            if (phase >= 1.0f) phase -= std::floor(phase);
            if (v.wave == Waveform::Noise && newSample) {
                // This xorshift generator would stay at 0 for ever if it started there, which is
                // why renderVoice sets the lowest bit of each seed.
                rng ^= rng << 13;
                rng ^= rng >> 17;
                rng ^= rng << 5;
                held = static_cast<float>(rng) * (2.0f / 4294967295.0f) - 1.0f;
            }
        }
        return out;
    }
};

// Envelope level t seconds into the hold. renderVoice uses it to find where the release must begin
// when a note ends during attack or decay. With an attack of 0.005 s and a hold of 0.002 s, the
// release starts from 0.4 rather than from the sustain level. An attack or decay of zero skips its
// branch, so neither divides by zero.
float envelopeHeld(const Envelope& e, float t) {
    if (t < e.attackS) return t / e.attackS;
    t -= e.attackS;
    if (t < e.decayS) {
        const float u = 1.0f - t / e.decayS;
        return e.sustain + (1.0f - e.sustain) * u * u;
    }
    return e.sustain;
}

// Every note gets at least a short ramp in and out: a level jump from or to silence is a click.
Envelope declicked(Envelope e) {
    e.attackS = std::max(e.attackS, 0.001f);
    e.releaseS = std::max(e.releaseS, 0.004f);
    return e;
}

// Smoothing factor for a one-pole lowpass: 0 would freeze the filter and 1 would pass everything.
// The cutoff is capped at 0.45 of the sample rate, which limits the factor to about 0.94.
inline float onePoleCoeff(float cutoffHz) {
    return 1.0f - std::exp(-kTwoPi * std::min(cutoffHz, kSr * 0.45f) / kSr);
}

// Adds one voice to buf from startFrame on, leaving what is already there in the mix. Frames
// beyond the buffer are dropped, so a caller that needs the whole tail must supply room for it. v
// is taken by value because its envelope is adjusted here.
void renderVoice(VoiceSpec v, const Buffer& buf, size_t startFrame) {
    v.env = declicked(v.env);
    const auto& table = sineTable();
    const size_t holdFrames = static_cast<size_t>(std::max(0.0f, v.holdS) * kSr);
    const size_t releaseFrames = static_cast<size_t>(std::max(0.0f, v.env.releaseS) * kSr);
    const size_t total = holdFrames + releaseFrames;
    const size_t slideFrames = static_cast<size_t>(std::max(0.0f, v.slideS) * kSr);
    // Taking the level from the end of the hold lets the release continue from it without a step.
    const float releaseFrom = envelopeHeld(v.env, v.holdS);

    float freq = v.freqStartHz;
    float freqStep = 0.0f;
    float freqRatio = 1.0f;
    // The exponential slide multiplies by a constant ratio, so it covers equal musical intervals
    // in equal times. From 100 to 400 Hz over two frames the ratio is 4^(1/2) = 2, giving 200 and
    // then 400. It needs both frequencies above zero; otherwise a constant step in Hz is used.
    if (slideFrames > 0 && v.freqEndHz != v.freqStartHz) {
        if (v.slideExp && v.freqStartHz > 0.0f && v.freqEndHz > 0.0f)
            freqRatio = std::pow(v.freqEndHz / v.freqStartHz, 1.0f / static_cast<float>(slideFrames));
        else
            freqStep = (v.freqEndHz - v.freqStartHz) / static_cast<float>(slideFrames);
    } else {
        freq = v.freqEndHz;
    }
    const bool vibrato = v.vibratoHz > 0.0f && v.vibratoSemitones != 0.0f;
    const bool detune = v.detuneCents != 0.0f;
    // There are 1200 cents to an octave, so 100 cents give a ratio of about 1.059.
    const float detuneRatio = std::exp2(v.detuneCents / 1200.0f);

    Oscillator osc;
    Oscillator osc2;
    // Both seeds are forced odd, hence non-zero. The second is scrambled by a multiplication so
    // that detuned noise does not add two copies of the same sequence.
    osc.rng = v.noiseSeed | 1u;
    osc2.rng = (v.noiseSeed * 2654435761u) | 1u;
    // A quarter-cycle offset stops the detuned pair from starting in step.
    osc2.phase = 0.25f;

    const bool lowpass = v.lowpassStartHz > 0.0f;
    const bool sweep = lowpass && v.lowpassEndHz > 0.0f && v.lowpassEndHz != v.lowpassStartHz;
    float lpA = lowpass ? onePoleCoeff(v.lowpassStartHz) : 1.0f;
    float lp1 = 0.0f, lp2 = 0.0f;
    const bool highpass = v.highpassHz > 0.0f;
    const float hpA = highpass ? onePoleCoeff(v.highpassHz) : 0.0f;
    float hpState = 0.0f;

    const float attackFrames = v.env.attackS * kSr;
    const float decayFrames = v.env.decayS * kSr;
    const float sustain = v.env.sustain;
    // declicked() has raised the attack to at least 1 ms, so this divisor cannot be zero. A decay
    // of zero can occur, and its factor is then never used because the decay branch is empty.
    const float invAttack = 1.0f / attackFrames;
    const float invDecay = decayFrames > 0.0f ? 1.0f / decayFrames : 0.0f;
    const float invRelease = releaseFrames > 0 ? 1.0f / static_cast<float>(releaseFrames) : 0.0f;
    // Vibrato: a table-driven LFO and a second-order exp2, both far cheaper than libm per sample.
    const float lfoStep = v.vibratoHz / kSr;
    const float vibDepth = v.vibratoSemitones / 12.0f * std::numbers::ln2_v<float>;
    float lfoPhase = 0.0f;

    for (size_t n = 0; n < total; ++n) {
        const size_t idx = startFrame + n;
        // Frames only increase, so once one is past the end the rest are too.
        if (idx >= buf.frames) break;
        // Envelope: attack line, squared decay to sustain, squared release.
        float level;
        if (n < holdFrames) {
            const float fn = static_cast<float>(n);
            if (fn < attackFrames) {
                level = fn * invAttack;
            } else if (fn < attackFrames + decayFrames) {
                const float u = 1.0f - (fn - attackFrames) * invDecay;
                level = sustain + (1.0f - sustain) * u * u;
            } else {
                level = sustain;
            }
        } else {
            // u falls from 1 towards 0 over the release, and squaring it makes the tail flatten
            // out as it nears silence.
            const float u = 1.0f - static_cast<float>(n - holdFrames) * invRelease;
            level = releaseFrom * u * u;
        }

        // Without a ratio, freqStep moves the pitch, and it is 0 when start and end are equal. On
        // the first frame after the slide the exact target is set, which removes the rounding
        // error gathered by the repeated steps.
        if (n < slideFrames) {
            freq = freqRatio != 1.0f ? freq * freqRatio : freq + freqStep;
        } else if (n == slideFrames) {
            freq = v.freqEndHz;
        }
        float f = freq * kInvSr;
        if (vibrato) {
            // A shift of s semitones is a factor of exp(x) with x = s / 12 * ln 2, approximated by
            // 1 + x + x²/2. For one semitone x is 0.0578 and the factor 1.05943, against an exact
            // 1.05946. The error grows with the depth.
            const float x = vibDepth * sine01(table, lfoPhase);
            f *= 1.0f + x + 0.5f * x * x;
            lfoPhase += lfoStep;
            if (lfoPhase >= 1.0f) lfoPhase -= 1.0f;
        }
        float s = osc.next(v, table, f);
        // Averaging the two oscillators keeps a detuned voice about as loud as a plain one.
        if (detune) s = 0.5f * (s + osc2.next(v, table, f * detuneRatio));

        if (lowpass) {
            // The exponential in onePoleCoeff is costly, so a sweep updates its cutoff only every
            // 32 frames. It moves linearly over hold and release together: from 4000 to 1000 Hz,
            // the halfway cutoff is 2500 Hz.
            if (sweep && (n & 31u) == 0) {
                const float u = static_cast<float>(n) / static_cast<float>(total);
                lpA = onePoleCoeff(v.lowpassStartHz + (v.lowpassEndHz - v.lowpassStartHz) * u);
            }
            // Two equal poles in series cut the highs more steeply than one.
            lp1 += lpA * (s - lp1);
            lp2 += lpA * (lp1 - lp2);
            s = lp2;
        }
        if (highpass) {
            // hpState follows the low frequencies; subtracting it leaves the highs.
            hpState += hpA * (s - hpState);
            s -= hpState;
        }
        // The envelope comes after the filters, so whatever still rings in them fades out with the
        // note instead of being cut off.
        s *= level * v.gain;
        float* frame = buf.samples + idx * static_cast<size_t>(buf.channels);
        for (int c = 0; c < buf.channels; ++c)
            frame[c] += s * v.panGain[c];
    }
}

// Gives noise seeds that depend only on the clip's name, so a clip sounds the same on every run
// while differently named clips get different noise. Reading the bytes as unsigned keeps non-ASCII
// names independent of whether char is signed.
std::uint32_t hashName(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

// End of the layer's last repeat, release included. Three repeats 0.1 s apart, each held 0.1 s
// with a 0.05 s release, end at 0.2 + 0.1 + 0.05 = 0.35 s. The release must be the declicked one
// that renderVoice plays, or very short releases would be cut off.
float layerEndS(const EffectLayer& l) {
    const int repeats = std::max(1, l.repeat);
    return l.startS + static_cast<float>(repeats - 1) * l.repeatEveryS + l.durationS +
           declicked(l.env).releaseS;
}

// Cross-feed echo over a looped stereo buffer: e[n] = lowpass(fb * (x + e)[n - D]) from the
// other channel, read circularly. A few passes let the wrapped tail settle into the start.
void applyEcho(std::vector<float>& samples, size_t frames, size_t delayFrames, float feedback, float mix) {
    // A delay as long as the loop or longer is treated as no echo; the circular index below needs
    // delayFrames < frames.
    if (delayFrames == 0 || delayFrames >= frames || mix <= 0.0f) return;
    std::vector<float> echo(samples.size(), 0.0f);
    // Band-limited repeats: no bass or kick boom, no fizz, just the melody coming back.
    const float lpA = onePoleCoeff(3500.0f);
    const float hpA = onePoleCoeff(300.0f);
    float lp[2] = {0.0f, 0.0f};
    float hp[2] = {0.0f, 0.0f};
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t n = 0; n < frames; ++n) {
            // With 100 frames and a delay of 30, frame 10 reads frame 80, the end of the loop. On
            // the first pass the echo there is still empty; later passes find the values written
            // by the pass before.
            const size_t from = n >= delayFrames ? n - delayFrames : n + frames - delayFrames;
            for (int c = 0; c < 2; ++c) {
                const size_t src = from * 2 + static_cast<size_t>(1 - c);
                const float in = feedback * (samples[src] + echo[src]);
                lp[c] += lpA * (in - lp[c]);
                hp[c] += hpA * (lp[c] - hp[c]);
                echo[n * 2 + static_cast<size_t>(c)] = lp[c] - hp[c];
            }
        }
    }
    // The dry samples stay untouched until all passes are done. Mixing earlier would feed the echo
    // back in a second time.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] += mix * echo[i];
}

} // namespace

float Synth::effectLengthS(const EffectRecipe& recipe) {
    float end = 0.0f;
    for (const auto& l : recipe.layers)
        end = std::max(end, layerEndS(l));
    return end;
}

// An explicit beats value wins, and the notes are then not parsed here; otherwise the longest
// track decides, and one unparsable track makes the length 0. 16 beats at 120 bpm last 8 s. A
// tempo of zero or less also gives 0, which renderMusic relies on to return before it divides by
// bpm.
float Synth::musicLengthS(const MusicRecipe& recipe) {
    if (recipe.bpm <= 0.0f) return 0.0f;
    float beats = recipe.beats;
    if (beats <= 0.0f) {
        for (const auto& t : recipe.tracks) {
            const auto seq = NoteSequence::parse(t.notes);
            if (!seq) return 0.0f;
            beats = std::max(beats, seq->lengthBeats());
        }
    }
    return beats * 60.0f / recipe.bpm;
}

PcmClip Synth::renderEffect(const EffectRecipe& recipe) const {
    // Rounding up keeps the last partial frame of the release.
    const auto frames = static_cast<size_t>(std::ceil(effectLengthS(recipe) * kSr));
    PcmClip clip(recipe.name, 1, frames);
    const Buffer buf{clip.samples().data(), 1, frames};
    const std::uint32_t seed = hashName(recipe.name);
    for (size_t li = 0; li < recipe.layers.size(); ++li) {
        const EffectLayer& l = recipe.layers[li];
        VoiceSpec v;
        v.wave = l.wave;
        v.duty = l.duty;
        v.slideExp = l.slideExp;
        // The slide lasts exactly as long as the hold, so the release sounds at the end frequency.
        v.slideS = l.durationS;
        v.vibratoHz = l.vibratoHz;
        v.vibratoSemitones = l.vibratoSemitones;
        v.detuneCents = l.detuneCents;
        v.env = l.env;
        v.holdS = l.durationS;
        v.lowpassStartHz = l.lowpassHz;
        v.lowpassEndHz = l.lowpassEndHz;
        v.highpassHz = l.highpassHz;
        float gain = l.gain * recipe.gain;
        for (int r = 0; r < std::max(1, l.repeat); ++r) {
            // The transposition list is cycled: {0, 4, 7} over five repeats gives 0, 4, 7, 0, 4.
            const float semis = l.repeatSemitones.empty()
                                    ? 0.0f
                                    : l.repeatSemitones[static_cast<size_t>(r) % l.repeatSemitones.size()];
            const float transpose = std::exp2(semis / 12.0f);
            v.freqStartHz = l.freqHz * transpose;
            // Start and end are transposed alike, so each repeat slides over the same interval.
            v.freqEndHz = (l.freqEndHz > 0.0f ? l.freqEndHz : l.freqHz) * transpose;
            v.gain = gain;
            // Each layer and repeat gets its own seed offset; with a shared seed, repeated noise
            // hits would be identical.
            v.noiseSeed = seed + static_cast<std::uint32_t>(li * 7919 + static_cast<size_t>(r) * 104729);
            const float startS = l.startS + static_cast<float>(r) * l.repeatEveryS;
            renderVoice(v, buf, static_cast<size_t>(startS * kSr));
            // The scaling accumulates: a repeatGain of 0.5 plays the repeats at 1, 0.5 and 0.25 of
            // the layer's gain.
            gain *= l.repeatGain;
        }
    }
    return clip;
}

PcmClip Synth::renderMusic(const MusicRecipe& recipe) const {
    const auto frames = static_cast<size_t>(std::lround(musicLengthS(recipe) * kSr));
    PcmClip clip(recipe.name, 2, frames);
    if (frames == 0) return clip;
    const float secondsPerBeat = 60.0f / recipe.bpm;
    const std::uint32_t seed = hashName(recipe.name);

    // A voice with its place in the loop. It holds its own copy of the VoiceSpec, since the track
    // loop goes on changing v for the next note. lengthFrames is used both to balance the threads
    // and to size their buffers.
    struct Placed {
        size_t startFrame;
        size_t lengthFrames;
        VoiceSpec voice;
    };
    std::vector<Placed> voices;
    for (size_t ti = 0; ti < recipe.tracks.size(); ++ti) {
        const MusicTrack& t = recipe.tracks[ti];
        const auto seq = NoteSequence::parse(t.notes);
        // This is reached only when the recipe states its beats; without them musicLengthS has
        // already returned 0. The other tracks still play.
        if (!seq) continue;
        VoiceSpec v;
        v.wave = t.wave;
        v.duty = t.duty;
        v.env = t.env;
        v.slideS = t.slideFromRatio != 1.0f ? t.slideS : 0.0f;
        v.slideExp = true;
        v.vibratoHz = t.vibratoHz;
        v.vibratoSemitones = t.vibratoSemitones;
        v.detuneCents = t.detuneCents;
        v.lowpassStartHz = t.lowpassHz;
        v.highpassHz = t.highpassHz;
        // Constant-power pan: centre sits at -3 dB on both sides.
        const float angle = (std::clamp(t.pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> / 4.0f;
        // Pan -1 gives angle 0, so left 1 and right 0; pan 0 gives a quarter of pi, so about 0.707
        // on each side.
        v.panGain[0] = std::cos(angle);
        v.panGain[1] = std::sin(angle);
        std::uint32_t noteIndex = 0;
        for (const NoteEvent& ev : seq->events()) {
            // Each start is rounded from its absolute beat, so rounding errors do not add up along
            // the track.
            const auto start = static_cast<size_t>(std::lround(ev.startBeat * secondsPerBeat * kSr));
            // Leaving the loop here instead of skipping one note relies on events() being ordered
            // by start.
            if (start >= frames) break;
            // One beat at 120 bpm with a gate of 0.85 is held for 0.425 s.
            v.holdS = ev.beats * secondsPerBeat * t.gate;
            v.gain = t.gain * ev.velocity * recipe.gain;
            // renderVoice truncates hold and release separately; the extra frame makes sure its
            // total fits in the length reserved here.
            const size_t length = static_cast<size_t>((v.holdS + declicked(v.env).releaseS) * kSr) + 1;
            for (float hz : ev.pitchesHz) {
                v.freqStartHz = hz * t.slideFromRatio;
                v.freqEndHz = hz;
                // noteIndex counts pitches, not events, so the notes of a chord get different
                // noise too.
                v.noiseSeed = seed + static_cast<std::uint32_t>(ti) * 7919u + (noteIndex++) * 104729u;
                voices.push_back({start, length, v});
            }
        }
    }
    // With no voices there would be no ranges, and renderPart(0) below would index an empty
    // vector.
    if (voices.empty()) return clip;
    // Sorting by start makes each part a compact stretch of time that begins with its first voice.
    // The stable sort keeps track order among simultaneous notes, so they are always added in the
    // same order.
    std::stable_sort(voices.begin(), voices.end(),
                     [](const Placed& a, const Placed& b) { return a.startFrame < b.startFrame; });

    // Split the notes in time order into parts of similar work. Each part renders into its own
    // short buffer on its own thread; the parts are then added into the loop, wrapping.
    size_t work = 0;
    for (const Placed& p : voices)
        work += p.lengthFrames;
    // hardware_concurrency() may return 0 when the count is unknown; the clamp then gives one
    // part.
    const size_t parts = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::pair<size_t, size_t>> ranges; // [first, last) voice indices
    size_t begin = 0, acc = 0;
    for (size_t i = 0; i < voices.size(); ++i) {
        acc += voices[i].lengthFrames;
        // A part is closed once the running total reaches its share. With four voices of 100
        // frames and two parts, the first closes after voice 1 (200 * 2 >= 400) and the second
        // after voice 3. The last voice always closes a part, so none is left out.
        if (acc * parts >= work * (ranges.size() + 1) || i + 1 == voices.size()) {
            ranges.emplace_back(begin, i + 1);
            begin = i + 1;
        }
    }
    struct Part {
        size_t offset = 0;
        std::vector<float> samples;
    };
    // Sized before any thread starts and never resized, so each worker can write its own element
    // without a lock.
    std::vector<Part> rendered(ranges.size());
    auto renderPart = [&](size_t k) {
        const auto [first, last] = ranges[k];
        Part& part = rendered[k];
        part.offset = voices[first].startFrame;
        // The last voice to start need not be the last to end, so all of them are checked. The
        // buffer may reach past the loop's end; wrapping is left to the final mix.
        size_t end = part.offset;
        for (size_t i = first; i < last; ++i)
            end = std::max(end, voices[i].startFrame + voices[i].lengthFrames);
        part.samples.assign((end - part.offset) * 2, 0.0f);
        const Buffer buf{part.samples.data(), 2, end - part.offset};
        for (size_t i = first; i < last; ++i)
            renderVoice(voices[i].voice, buf, voices[i].startFrame - part.offset);
    };
    std::vector<std::thread> workers;
    for (size_t k = 1; k < ranges.size(); ++k) {
        try {
            workers.emplace_back(renderPart, k);
        } catch (const std::system_error&) {
            renderPart(k); // no thread to spare: slower, same samples
        }
    }
    // The calling thread takes the first part itself, which is why the workers start at 1.
    renderPart(0);
    for (std::thread& w : workers)
        w.join();

    // Tails that run past the end wrap to the start, so the loop's seam is continuous.
    std::vector<float>& out = clip.samples();
    // Adding the parts in index order after all joins keeps the floating-point sum independent of
    // which thread finished first. The modulo also handles a tail longer than the loop: with 1000
    // frames, offset 990 and i = 15 land on frame 5.
    for (const Part& part : rendered) {
        const size_t n = part.samples.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            const size_t idx = (part.offset + i) % frames;
            out[idx * 2] += part.samples[i * 2];
            out[idx * 2 + 1] += part.samples[i * 2 + 1];
        }
    }
    // The echo runs after the tails have been wrapped, so it repeats them as well. A delay of 0
    // beats makes applyEcho return at once.
    const auto delayFrames = static_cast<size_t>(std::lround(recipe.echo.delayBeats * secondsPerBeat * kSr));
    applyEcho(out, frames, delayFrames, recipe.echo.feedback, recipe.echo.mix);
    return clip;
}

} // namespace backend
