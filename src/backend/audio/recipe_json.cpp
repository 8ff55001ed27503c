/*
 * Turns the JSON text of one clip into a checked effect or music recipe. RecipeJson::parse picks
 * the reader by the type key; the root and each layer, track or echo get their own Reader, which
 * copies the keys present over the struct's defaults and notes their names. Closing an object with
 * finish() is what exposes misspelt keys, so it has to follow the last read. Failures travel as
 * exceptions up to parse, which turns the first one into the result's error text.
 */
#include "backend/audio/recipe_json.h"

#include "backend/audio/note_sequence.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace backend {
namespace {

using nlohmann::json;

// Spelling of each waveform in a recipe. Reader::wave compares exactly, so case matters, and a
// waveform without a row here cannot be chosen.
constexpr std::array<std::pair<Waveform, const char*>, 5> kWaves = {{
    {Waveform::Sine, "sine"},
    {Waveform::Square, "square"},
    {Waveform::Triangle, "triangle"},
    {Waveform::Saw, "saw"},
    {Waveform::Noise, "noise"},
}};

// Carries a finished message out of the nested readers. Deriving from std::runtime_error lets the
// one handler in parse catch it together with the JSON library's own errors.
struct BadRecipe : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the keys of one JSON object, rejecting keys nobody asked for: a typo in a hand-edited
// recipe should be reported, not silently ignored.
class Reader {
  public:
    // where is the path put in front of messages, such as jump.layers[0]. Only a reference to obj
    // is kept, so the document must outlive the Reader.
    explicit Reader(const json& obj, std::string where) : m_obj(obj), m_where(std::move(where)) {
        if (!obj.is_object()) throw BadRecipe(m_where + " is not an object");
    }

    // A missing key leaves out untouched, so the caller's default stands; integer, boolean, text,
    // wave and numbers do the same.
    void number(const char* key, float& out, float lo, float hi) {
        const json* v = find(key);
        if (!v) return;
        if (!v->is_number()) throw BadRecipe(m_where + "." + key + " is not a number");
        const auto x = v->get<double>();
        // Compared as double before narrowing to float, and written as a negated match so that a
        // NaN would be refused too.
        if (!(x >= lo && x <= hi))
            throw BadRecipe(m_where + "." + key + " out of range [" + std::to_string(lo) + ", " +
                            std::to_string(hi) + "]");
        out = static_cast<float>(x);
    }
    void integer(const char* key, int& out, int lo, int hi) {
        const json* v = find(key);
        if (!v) return;
        // Goes by how the number is written: 3 passes, while 3.0 is held by the library as a float
        // and refused.
        if (!v->is_number_integer()) throw BadRecipe(m_where + "." + key + " is not an integer");
        // Read wide, so a number too big for int meets the range check before the cast.
        const auto x = v->get<long long>();
        if (x < lo || x > hi) throw BadRecipe(m_where + "." + key + " out of range");
        out = static_cast<int>(x);
    }
    void boolean(const char* key, bool& out) {
        const json* v = find(key);
        if (!v) return;
        if (!v->is_boolean()) throw BadRecipe(m_where + "." + key + " is not true/false");
        out = v->get<bool>();
    }
    void text(const char* key, std::string& out) {
        const json* v = find(key);
        if (!v) return;
        if (!v->is_string()) throw BadRecipe(m_where + "." + key + " is not a string");
        out = v->get<std::string>();
    }
    void wave(const char* key, Waveform& out) {
        std::string name;
        // Leaves early on a missing key; otherwise the empty name would run into the unknown
        // waveform error below.
        if (!find(key)) return;
        text(key, name);
        for (const auto& [w, n] : kWaves) {
            if (name == n) {
                out = w;
                return;
            }
        }
        throw BadRecipe(m_where + "." + key + " unknown waveform '" + name + "'");
    }
    void numbers(const char* key, std::vector<float>& out, float lo, float hi) {
        const json* v = find(key);
        if (!v) return;
        if (!v->is_array()) throw BadRecipe(m_where + "." + key + " is not an array");
        // A list in the recipe replaces the default list as a whole, so an empty array yields an
        // empty list.
        out.clear();
        for (const auto& e : *v) {
            if (!e.is_number() || !(e.get<double>() >= lo && e.get<double>() <= hi))
                throw BadRecipe(m_where + "." + key + " holds a bad value");
            out.push_back(e.get<float>());
        }
    }
    // Unlike the typed reads, this one requires its key: missing and not an array both throw, so
    // callers may use the pointer unchecked. It points into the document.
    const json* array(const char* key) {
        const json* v = find(key);
        if (!v || !v->is_array()) throw BadRecipe(m_where + "." + key + " must be an array");
        return v;
    }
    // The envelope keys sit directly in the layer or track object, not in a nested one, so they
    // share that object's Reader and its finish().
    void envelope(Envelope& env) {
        number("attackS", env.attackS, 0.0f, 5.0f);
        number("decayS", env.decayS, 0.0f, 5.0f);
        number("sustain", env.sustain, 0.0f, 1.0f);
        number("releaseS", env.releaseS, 0.0f, 5.0f);
    }
    // Compares the object's keys with those asked for so far. Called too early, it would reject
    // valid keys that are read later.
    void finish() const {
        for (auto it = m_obj.begin(); it != m_obj.end(); ++it) {
            bool known = false;
            for (const auto& k : m_seen)
                known = known || k == it.key();
            if (!known) throw BadRecipe(m_where + ": unknown key '" + it.key() + "'");
        }
    }
    // Marks a key that the caller reads by other means.
    void skip(const char* key) { m_seen.emplace_back(key); }

  private:
    // Notes the key before looking it up, so a read marks it as known whether or not it is
    // present. Null means missing.
    const json* find(const char* key) {
        m_seen.emplace_back(key);
        const auto it = m_obj.find(key);
        return it == m_obj.end() ? nullptr : &*it;
    }

    const json& m_obj;
    std::string m_where;
    std::vector<std::string> m_seen;
};

EffectLayer readLayer(const json& j, const std::string& where) {
    Reader r(j, where);
    EffectLayer l;
    r.wave("wave", l.wave);
    r.number("duty", l.duty, 0.01f, 0.99f);
    r.number("startS", l.startS, 0.0f, 10.0f);
    r.number("durationS", l.durationS, 0.001f, 10.0f);
    r.number("freqHz", l.freqHz, 0.0f, 20000.0f);
    r.number("freqEndHz", l.freqEndHz, 0.0f, 20000.0f);
    r.boolean("slideExp", l.slideExp);
    r.number("vibratoHz", l.vibratoHz, 0.0f, 100.0f);
    r.number("vibratoSemitones", l.vibratoSemitones, -24.0f, 24.0f);
    r.number("detuneCents", l.detuneCents, -100.0f, 100.0f);
    r.envelope(l.env);
    r.number("gain", l.gain, 0.0f, 4.0f);
    r.number("lowpassHz", l.lowpassHz, 0.0f, 20000.0f);
    r.number("lowpassEndHz", l.lowpassEndHz, 0.0f, 20000.0f);
    r.number("highpassHz", l.highpassHz, 0.0f, 20000.0f);
    r.integer("repeat", l.repeat, 1, 64);
    r.number("repeatEveryS", l.repeatEveryS, 0.0f, 5.0f);
    r.numbers("repeatSemitones", l.repeatSemitones, -48.0f, 48.0f);
    r.number("repeatGain", l.repeatGain, 0.0f, 2.0f);
    r.finish();
    return l;
}

// Uses the caller's Reader for the root object and leaves finish() to parse, which has already
// read type and comment through it.
EffectRecipe readEffect(const std::string& name, Reader& r) {
    EffectRecipe e;
    e.name = name;
    r.number("gain", e.gain, 0.0f, 4.0f);
    const json* layers = r.array("layers");
    if (layers->empty()) throw BadRecipe(name + " has no layers");
    for (size_t i = 0; i < layers->size(); ++i)
        e.layers.push_back(readLayer((*layers)[i], name + ".layers[" + std::to_string(i) + "]"));
    return e;
}

MusicTrack readTrack(const json& j, const std::string& where) {
    Reader r(j, where);
    MusicTrack t;
    r.text("name", t.name);
    r.wave("wave", t.wave);
    r.number("duty", t.duty, 0.01f, 0.99f);
    r.envelope(t.env);
    r.number("gate", t.gate, 0.01f, 1.0f);
    r.number("gain", t.gain, 0.0f, 4.0f);
    r.number("pan", t.pan, -1.0f, 1.0f);
    r.number("lowpassHz", t.lowpassHz, 0.0f, 20000.0f);
    r.number("highpassHz", t.highpassHz, 0.0f, 20000.0f);
    r.number("slideFromRatio", t.slideFromRatio, 0.01f, 16.0f);
    r.number("slideS", t.slideS, 0.0f, 5.0f);
    r.number("vibratoHz", t.vibratoHz, 0.0f, 100.0f);
    r.number("vibratoSemitones", t.vibratoSemitones, -24.0f, 24.0f);
    r.number("detuneCents", t.detuneCents, -100.0f, 100.0f);
    r.text("notes", t.notes);
    r.finish();
    std::string noteError;
    // Parsed here only to check the text, also when the notes key is missing and the default
    // stands. readMusic relies on this when it dereferences a second parse.
    if (!NoteSequence::parse(t.notes, &noteError)) throw BadRecipe(where + ".notes: " + noteError);
    return t;
}

Echo readEcho(const json& j, const std::string& where) {
    Reader r(j, where);
    Echo e;
    r.number("delayBeats", e.delayBeats, 0.0f, 16.0f);
    r.number("feedback", e.feedback, 0.0f, 0.9f);
    r.number("mix", e.mix, 0.0f, 1.0f);
    r.finish();
    return e;
}

// Needs j beside its Reader because echo is looked up directly in the document.
MusicRecipe readMusic(const std::string& name, Reader& r, const json& j) {
    MusicRecipe m;
    m.name = name;
    // Serves only the whole-bar check below; it is not stored in the recipe.
    float beatsPerBar = 4.0f;
    r.number("bpm", m.bpm, 30.0f, 300.0f);
    r.number("beats", m.beats, 0.0f, 256.0f);
    r.number("beatsPerBar", beatsPerBar, 1.0f, 16.0f);
    r.number("gain", m.gain, 0.0f, 4.0f);
    if (const auto it = j.find("echo"); it != j.end()) m.echo = readEcho(*it, name + ".echo");
    // Echo was read past r, so it must be marked here or finish() would report it as unknown.
    r.skip("echo");
    const json* tracks = r.array("tracks");
    if (tracks->empty()) throw BadRecipe(name + " has no tracks");
    float longest = 0.0f;
    for (size_t i = 0; i < tracks->size(); ++i) {
        const std::string where = name + ".tracks[" + std::to_string(i) + "]";
        m.tracks.push_back(readTrack((*tracks)[i], where));
        const float beats = NoteSequence::parse(m.tracks.back().notes)->lengthBeats();
        // The small tolerance absorbs float rounding in summed note lengths. With beats at 16, a
        // track of 16.5 is refused; one that is shorter than the loop is accepted.
        if (m.beats > 0.0f && beats > m.beats + 1e-3f)
            throw BadRecipe(where + " runs " + std::to_string(beats) + " beats, past the loop's " +
                            std::to_string(m.beats));
        longest = std::max(longest, beats);
    }
    // Zero beats means the longest track sets the loop: tracks of 12 and 16 beats give 16. m.beats
    // itself stays 0 in the returned recipe.
    const float loopBeats = m.beats > 0.0f ? m.beats : longest;
    if (loopBeats <= 0.0f) throw BadRecipe(name + " has no notes");
    // Only whole bars loop without a stumble in the groove.
    const float bars = loopBeats / beatsPerBar;
    // At 4 beats per bar, 16 beats make 4 bars and pass; 14 make 3.5, which is 0.5 from the
    // nearest whole number and throws.
    if (std::fabs(bars - std::round(bars)) > 1e-3f)
        throw BadRecipe(name + " loop of " + std::to_string(loopBeats) +
                        " beats is not a whole number of bars");
    return m;
}

} // namespace

RecipeParseResult RecipeJson::parse(std::string_view name, std::string_view text) {
    RecipeParseResult result;
    const std::string clip(name);
    // The final false turns off parse exceptions, so bad text comes back as a discarded value
    // instead.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        result.error = clip + ": not valid JSON";
        return result;
    }
    // Nothing below may throw past this point: nlohmann's own errors are caught as well.
    try {
        Reader r(doc, clip);
        std::string comment;
        std::string type;
        // Read and dropped: asking for the key lets recipes carry a comment without finish()
        // rejecting it.
        r.text("comment", comment);
        r.text("type", type);
        if (type == "effect") {
            result.effect = readEffect(clip, r);
        } else if (type == "music") {
            result.music = readMusic(clip, r, doc);
        } else {
            throw BadRecipe(clip + ".type must be \"effect\" or \"music\"");
        }
        // Has to come after readEffect or readMusic, which ask for the remaining root keys through
        // the same Reader.
        r.finish();
    } catch (const std::exception& e) {
        // finish() can throw once a recipe is already set, so both are cleared to keep ok() false
        // whenever there is an error.
        result.music.reset();
        result.effect.reset();
        result.error = e.what();
    }
    return result;
}

} // namespace backend
