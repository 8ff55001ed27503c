#pragma once
// Plain data describing how a clip is synthesised: effects are layered tones, music is
// tracks of note strings played by simple instruments. Read from assets/audio/<clip>.json.
#include <string>
#include <vector>

namespace backend {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Attack and decay run while the note is held; release runs after the hold ends.
struct Envelope {
    float attackS = 0.005f;
    float decayS = 0.05f;
    float sustain = 0.7f;
    float releaseS = 0.05f;
};

// One tone of an effect. Frequency slides from freqHz to freqEndHz over the hold
// (freqEndHz <= 0 keeps it steady); repeats restart the layer every repeatEveryS,
// transposed by the cycled repeatSemitones list and scaled by repeatGain each time.
struct EffectLayer {
    Waveform wave = Waveform::Sine;
    float duty = 0.5f;
    float startS = 0.0f;
    float durationS = 0.1f;
    float freqHz = 440.0f;
    float freqEndHz = 0.0f;
    bool slideExp = true;
    float vibratoHz = 0.0f;
    float vibratoSemitones = 0.0f;
    float detuneCents = 0.0f;
    Envelope env;
    float gain = 0.5f;
    float lowpassHz = 0.0f;    // 0 = off
    float lowpassEndHz = 0.0f; // 0 = no sweep
    float highpassHz = 0.0f;   // 0 = off
    int repeat = 1;
    float repeatEveryS = 0.1f;
    std::vector<float> repeatSemitones;
    float repeatGain = 1.0f;
};

struct EffectRecipe {
    std::string name;
    float gain = 1.0f;
    std::vector<EffectLayer> layers;
};

// A music track: an instrument plus its notes. Note string tokens are "C5:1" (pitch and
// beats), "r:0.5" (rest), "C4+E4+G4:2" (chord), optional "@0.6" velocity; "[ ... ]x4"
// repeats a group and "|" bar lines are ignored.
struct MusicTrack {
    std::string name;
    Waveform wave = Waveform::Square;
    float duty = 0.5f;
    Envelope env;
    float gate = 0.85f; // share of a note's length that it is held
    float gain = 0.2f;
    float pan = 0.0f; // -1 left .. 1 right
    float lowpassHz = 0.0f;
    float highpassHz = 0.0f;
    float slideFromRatio = 1.0f; // a note starts at ratio x pitch and drops to it (drums)
    float slideS = 0.0f;
    float vibratoHz = 0.0f;
    float vibratoSemitones = 0.0f;
    float detuneCents = 0.0f;
    std::string notes;
};

// A stereo cross-feed echo over the whole loop; it wraps like the note tails do, so
// the seam stays seamless. delayBeats 0 = off.
struct Echo {
    float delayBeats = 0.0f;
    float feedback = 0.3f;
    float mix = 0.3f;
};

struct MusicRecipe {
    std::string name;
    float bpm = 120.0f;
    float beats = 0.0f; // loop length; 0 = the longest track
    float gain = 1.0f;
    Echo echo;
    std::vector<MusicTrack> tracks;
};

struct RecipeBook {
    std::vector<MusicRecipe> music;
    std::vector<EffectRecipe> effects;
};

} // namespace backend
