// The synthesiser's building blocks measured on rendered samples: note strings, oscillator
// pitch, slides, envelopes, filters, repeats, the seamless wrap of music loops and the
// 16-bit/WAV conversion the mixer is fed with.
#include "audio_test_util.h"
#include "backend/audio/note_sequence.h"
#include "backend/audio/synth.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using backend::EffectLayer;
using backend::EffectRecipe;
using backend::MusicRecipe;
using backend::MusicTrack;
using backend::NoteSequence;
using backend::PcmClip;
using backend::Synth;
using backend::Waveform;
// Held as a double so that products with seconds stay in floating point; a frame count is seconds
// times this rate.
constexpr double kSr = PcmClip::kSampleRateHz;

// Wraps a single layer and leaves every other recipe field at its default, so what a test measures
// comes from that layer alone.
EffectRecipe oneTone(EffectLayer layer) {
    EffectRecipe r;
    r.name = "test";
    r.layers.push_back(layer);
    return r;
}

// Callers change one or two fields of this tone and keep the rest. Its hold of 0.5 s and gain of
// 0.5 are the numbers that the later length and level checks are worked out from.
EffectLayer steadyTone(Waveform wave, float hz) {
    EffectLayer l;
    l.wave = wave;
    l.freqHz = hz;
    l.durationS = 0.5f;
    l.gain = 0.5f;
    return l;
}

TEST(NoteSequence, ParsesNotesRestsChordsVelocityAndRepeats) {
    std::string error;
    // The C5 fills beats 0 to 1, the rest runs to 1.5 and the chord to 3. The four A3 then start
    // at 3, 3.25, 3.5 and 3.75 and end at 4, which gives 1 + 1 + 4 = 6 events.
    const auto seq = NoteSequence::parse("C5:1 | r:0.5 E4+G4:1.5@0.5 [A3:0.25]x4", &error);
    ASSERT_TRUE(seq) << error;
    EXPECT_FLOAT_EQ(seq->lengthBeats(), 4.0f);
    const auto& ev = seq->events();
    ASSERT_EQ(ev.size(), 6u); // the rest takes time but is no event
    EXPECT_FLOAT_EQ(ev[1].startBeat, 1.5f);
    EXPECT_EQ(ev[1].pitchesHz.size(), 2u);
    EXPECT_FLOAT_EQ(ev[1].velocity, 0.5f);
    EXPECT_FLOAT_EQ(ev[5].startBeat, 3.75f);
    EXPECT_NEAR(*NoteSequence::noteHz("A4"), 440.0, 1e-3);
    // C4 lies nine semitones below A4: 440 * 2^(-9/12) = 261.626.
    EXPECT_NEAR(*NoteSequence::noteHz("C4"), 261.626, 1e-2);
    EXPECT_FLOAT_EQ(*NoteSequence::noteHz("Bb3"), *NoteSequence::noteHz("A#3"));
}

TEST(NoteSequence, RejectsMalformedTextNamingTheProblem) {
    struct Case {
        const char* text;
        const char* hint;
    };
    // Each text breaks one rule, and the hint need only occur somewhere in the message, so the
    // rest of the wording may change. Zero is refused both as a length and as a repeat count.
    for (const Case& c :
         {Case{"C5", "missing ':beats'"}, Case{"H4:1", "bad pitch"}, Case{"C5:0", "bad beats"},
          Case{"C5:-1", "bad beats"}, Case{"C5:1@3", "bad velocity"}, Case{"C4+:1", "bad chord"},
          Case{"[C4:1", "without ']'"}, Case{"C4:1]", "without '['"}, Case{"[C4:1]x0", "repeat count"},
          Case{"[[C4:1]x2]x2", "nested"}}) {
        std::string error;
        EXPECT_FALSE(NoteSequence::parse(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.hint), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(Synth, EveryPitchedWaveformSoundsAtItsFrequency) {
    for (Waveform w : {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw}) {
        for (float hz : {110.0f, 440.0f, 1760.0f}) {
            const PcmClip clip = Synth().renderEffect(oneTone(steadyTone(w, hz)));
            // The window keeps clear of both ends of the clip, where the envelope changes the
            // level; the tolerance is one percent of the pitch.
            EXPECT_NEAR(audiotest::pitchHz(clip, 0.1, 0.45), hz, hz * 0.01)
                << "wave " << static_cast<int>(w) << " at " << hz;
            EXPECT_LE(clip.peak(), 0.56f); // band-limiting may overshoot a little, never much
            // At full level a triangle of gain 0.5, the weakest of the four, has an rms of about
            // 0.29, so this floor only catches a wave that is nearly silent.
            EXPECT_GT(clip.rms(), 0.1f);
        }
    }
}

TEST(Synth, PitchSlidesExponentiallyFromStartToEndFrequency) {
    EffectLayer l = steadyTone(Waveform::Sine, 200.0f);
    l.freqEndHz = 800.0f;
    const PcmClip clip = Synth().renderEffect(oneTone(l));
    // f(t) = 200 * 4^(t / 0.5); the mean over [a, b] is (f(b) - f(a)) / (k (b - a)), k = ln 4 / 0.5.
    auto meanHz = [](double a, double b) {
        // For the window 0.25 to 0.3 s this gives about 429 Hz. A slide that was linear in hertz
        // would average 530 Hz there, far outside the two percent allowed.
        const double k = std::log(4.0) / 0.5;
        return 200.0 * (std::exp(k * b) - std::exp(k * a)) / (k * (b - a));
    };
    EXPECT_NEAR(audiotest::pitchHz(clip, 0.0, 0.05), meanHz(0.0, 0.05), 0.02 * meanHz(0.0, 0.05));
    EXPECT_NEAR(audiotest::pitchHz(clip, 0.25, 0.3), meanHz(0.25, 0.3), 0.02 * meanHz(0.25, 0.3));
    EXPECT_NEAR(audiotest::pitchHz(clip, 0.45, 0.5), meanHz(0.45, 0.5), 0.02 * meanHz(0.45, 0.5));
    // After the hold the tone stays at the end pitch through its release.
    EXPECT_NEAR(audiotest::pitchHz(clip, 0.5, 0.54), 800.0, 25.0);
}

TEST(Synth, EnvelopeRisesDecaysToSustainAndReleasesToSilence) {
    EffectLayer l = steadyTone(Waveform::Sine, 1000.0f);
    // Attack, decay, sustain level, release. Attack and decay lie inside the 0.5 s hold and the
    // release follows it, so the peak is at 0.1 s, the sustain runs from 0.2 to 0.5 s and the clip
    // ends at 0.7 s.
    l.env = {0.1f, 0.1f, 0.5f, 0.2f};
    const PcmClip clip = Synth().renderEffect(oneTone(l));
    EXPECT_NEAR(clip.lengthS(), 0.7f, 1.0f / kSr + 1e-4);
    // The rms of a sine is its amplitude over the square root of two, here about 0.354.
    const double full = 0.5 / std::sqrt(2.0);
    // A straight rise reaches a fifth of the peak after 0.02 s, and its rms up to there is about
    // 0.115 of full.
    EXPECT_LT(audiotest::rmsBetween(clip, 0.0, 0.02), 0.15 * full);              // attack starts silent
    EXPECT_NEAR(audiotest::rmsBetween(clip, 0.095, 0.105), full, 0.05 * full);   // attack peak
    EXPECT_NEAR(audiotest::rmsBetween(clip, 0.3, 0.5), 0.5 * full, 0.02 * full); // sustain
    EXPECT_LT(audiotest::rmsBetween(clip, 0.68, 0.7), 0.01 * full);              // release ends silent
    EXPECT_LT(std::fabs(clip.samples().front()) + std::fabs(clip.samples().back()), 1e-3f);
}

TEST(Synth, ZeroAttackAndReleaseStillRampSoNoteEdgesDoNotClick) {
    EffectLayer l = steadyTone(Waveform::Square, 300.0f);
    // A square wave has no quiet phase to start on, so without a forced ramp the first sample
    // would jump straight to about 0.5.
    l.env = {0.0f, 0.0f, 1.0f, 0.0f};
    const PcmClip clip = Synth().renderEffect(oneTone(l));
    const auto& s = clip.samples();
    EXPECT_LT(std::fabs(s[0]), 0.05f);
    EXPECT_LT(std::fabs(s.back()), 0.05f);
    EXPECT_GT(clip.lengthS(), 0.5f); // the short ramp out is part of the clip
}

TEST(Synth, LowpassSmoothsNoiseAndHighpassRemovesLowTones) {
    EffectLayer noise = steadyTone(Waveform::Noise, 40000.0f);
    const PcmClip raw = Synth().renderEffect(oneTone(noise));
    noise.lowpassHz = 500.0f;
    const PcmClip dull = Synth().renderEffect(oneTone(noise));
    // Each step size is divided by the clip's own rms; otherwise the level lost in the filter
    // would pass for smoothing.
    EXPECT_LT(audiotest::stepRms(dull, 0) / dull.rms(), 0.3 * audiotest::stepRms(raw, 0) / raw.rms());

    EffectLayer hum = steadyTone(Waveform::Sine, 100.0f);
    const PcmClip plain = Synth().renderEffect(oneTone(hum));
    // The cutoff lies almost five octaves above the 100 Hz tone, so nearly nothing of it may
    // remain.
    hum.highpassHz = 3000.0f;
    const PcmClip thin = Synth().renderEffect(oneTone(hum));
    EXPECT_LT(audiotest::rmsBetween(thin, 0.1, 0.45), 0.1 * audiotest::rmsBetween(plain, 0.1, 0.45));
}

TEST(Synth, RepeatsRestartTransposedAndScaled) {
    EffectLayer l = steadyTone(Waveform::Sine, 500.0f);
    l.durationS = 0.1f;
    l.env = {0.005f, 0.0f, 1.0f, 0.01f};
    l.repeat = 3;
    // The starts fall at 0, 0.2 and 0.4 s. The last one adds its 0.1 s hold and 0.01 s release, so
    // the clip lasts 0.51 s.
    l.repeatEveryS = 0.2f;
    // Two entries serve three soundings, giving offsets of 0, 12 and 0 semitones; twelve semitones
    // double 500 Hz to 1000 Hz.
    l.repeatSemitones = {0.0f, 12.0f};
    l.repeatGain = 0.5f;
    const PcmClip clip = Synth().renderEffect(oneTone(l));
    EXPECT_NEAR(clip.lengthS(), 0.4f + 0.1f + 0.01f, 2.0f / kSr);
    EXPECT_NEAR(audiotest::pitchHz(clip, 0.01, 0.09), 500.0, 5.0);
    EXPECT_NEAR(audiotest::pitchHz(clip, 0.21, 0.29), 1000.0, 10.0);
    EXPECT_NEAR(audiotest::pitchHz(clip, 0.41, 0.49), 500.0, 5.0); // the list cycles
    EXPECT_LT(audiotest::rmsBetween(clip, 0.13, 0.19), 1e-4);      // silence between repeats
    // The gain applies once per repeat, so the third sounding has 0.5 * 0.5 = 0.25 of the first.
    // Both windows begin 0.02 s after their own start, which puts them at the same point of the
    // envelope.
    EXPECT_NEAR(audiotest::rmsBetween(clip, 0.42, 0.48) / audiotest::rmsBetween(clip, 0.02, 0.08), 0.25,
                0.01);
}

// At 120 bpm a beat lasts 0.5 s, so the note sounds from 1.5 to 2.0 s. Its 0.4 s release then
// begins exactly where a 4-beat loop ends.
MusicRecipe lateNote(float loopBeats) {
    MusicRecipe m;
    m.name = "wrap";
    m.bpm = 120.0f;
    m.beats = loopBeats;
    MusicTrack t;
    t.wave = Waveform::Triangle;
    t.env.releaseS = 0.4f;
    t.notes = "r:3 C5:1";
    m.tracks.push_back(t);
    return m;
}

TEST(Synth, MusicTailsPastTheLoopEndWrapToItsStart) {
    // The same note in a 4-beat loop and in an 8-beat one: the tail the short loop cannot
    // hold must reappear, sample for sample, at its start.
    const PcmClip shortLoop = Synth().renderMusic(lateNote(4.0f));
    const PcmClip longLoop = Synth().renderMusic(lateNote(8.0f));
    // A loop is exactly as long as its beats, 4 * 0.5 s = 2 s, with no tail appended; extra frames
    // would break the beat at each wrap.
    ASSERT_EQ(shortLoop.frames(), static_cast<size_t>(2.0 * kSr));
    ASSERT_EQ(longLoop.frames(), static_cast<size_t>(4.0 * kSr));
    EXPECT_GT(audiotest::rmsBetween(shortLoop, 0.0, 0.2), 0.01);
    // Samples are interleaved in stereo, two per frame, so this is the index in the long loop of
    // the moment at which the short one wraps.
    const size_t n = shortLoop.frames() * 2;
    double worst = 0.0;
    for (size_t i = 0; i < static_cast<size_t>(0.4 * kSr) * 2; ++i)
        worst = std::max(worst,
                         static_cast<double>(std::fabs(shortLoop.samples()[i] - longLoop.samples()[n + i])));
    EXPECT_LT(worst, 1e-6);
}

TEST(Synth, MusicRendersIdenticallyEveryTime) {
    MusicRecipe m = lateNote(8.0f);
    // Both note strings fill the loop: 8 * (0.5 + 0.5) and 32 * 0.25 are 8 beats each.
    m.tracks[0].notes = "[C4+E4+G4:0.5 r:0.5]x8";
    MusicTrack hat;
    hat.wave = Waveform::Noise;
    hat.notes = "[B9:0.25]x32";
    m.tracks.push_back(hat);
    m.echo = {0.75f, 0.4f, 0.3f};
    const PcmClip a = Synth().renderMusic(m);
    const PcmClip b = Synth().renderMusic(m);
    ASSERT_EQ(a.samples().size(), b.samples().size());
    // Compares bits, with no tolerance: the noise has to come out the same in each render, even
    // from a new Synth.
    EXPECT_EQ(std::memcmp(a.samples().data(), b.samples().data(), a.samples().size() * sizeof(float)), 0);
}

TEST(PcmClip, ConvertsToSaturated16BitAndAWavImage) {
    // Two channels and three frames, hence six interleaved samples.
    PcmClip clip("c", 2, 3);
    clip.samples() = {0.0f, 0.5f, -0.5f, 1.0f, 1.7f, -3.0f};
    const auto pcm = clip.toInt16();
    // Values are limited to -1..1 and scaled by 32767. 0.5 gives 16383.5, which rounds away from
    // zero to 16384, and -3 stops at -32767, not at -32768.
    EXPECT_EQ(pcm, (std::vector<std::int16_t>{0, 16384, -16384, 32767, 32767, -32767}));
    // The peak is the largest magnitude of the stored floats, so it still sees the -3 that the
    // conversion limited.
    EXPECT_FLOAT_EQ(clip.peak(), 3.0f);

    const auto wav = clip.toWav();
    // A 44-byte header, then six samples of two bytes.
    ASSERT_EQ(wav.size(), 44u + 12u);
    auto u32 = [&](size_t at) {
        return static_cast<std::uint32_t>(wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | wav[at + 3] << 24);
    };
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    // The RIFF size leaves out the first eight bytes, the tag and the size field itself: 56 - 8 =
    // 48.
    EXPECT_EQ(u32(4), 36u + 12u);
    EXPECT_EQ(wav[22], 2); // channels
    EXPECT_EQ(u32(24), 44100u);
    // Bytes per second: each frame holds two channels of two bytes.
    EXPECT_EQ(u32(28), 44100u * 4u);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(u32(40), 12u);
    EXPECT_EQ(wav[46] | wav[47] << 8, 16384); // second sample, little-endian
}

} // namespace
