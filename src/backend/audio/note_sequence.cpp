/*
 * Turns note text into timed events in two passes. expandRepeats first writes every repeated group
 * out in full, then parse splits the flat text into tokens of pitch, beats and optional velocity,
 * using noteHz for each pitch. A running beat count gives each event its start and finally the
 * length of the sequence. The first error ends the parse with no sequence; empty text gives a
 * valid one with no events and length zero.
 */
#include "backend/audio/note_sequence.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace backend {
namespace {

// The whole string must be the number, so "0.5x" is refused. from_chars accepts "inf" and "nan",
// which isfinite then turns away.
bool parseFloat(std::string_view s, float& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Expands "[ ... ]xN" groups (not nested) so the tokenizer sees a flat list.
bool expandRepeats(std::string_view text, std::string& out, std::string* error) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ']') {
            if (error) *error = "']' without '['";
            return false;
        }
        if (c != '[') {
            out.push_back(c);
            ++i;
            continue;
        }
        const size_t close = text.find(']', i + 1);
        if (close == std::string_view::npos) {
            if (error) *error = "'[' without ']'";
            return false;
        }
        const std::string_view body = text.substr(i + 1, close - i - 1);
        if (body.find('[') != std::string_view::npos) {
            if (error) *error = "nested '['";
            return false;
        }
        size_t j = close + 1;
        // A group without a count plays once.
        int count = 1;
        if (j < text.size() && text[j] == 'x') {
            size_t k = j + 1;
            while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])))
                ++k;
            const std::string_view digits = text.substr(j + 1, k - j - 1);
            auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
            // An 'x' without digits is an error, as is a count too large for int, which from_chars
            // reports through ec. The limit of 256 bounds how far short text can grow.
            if (digits.empty() || ec != std::errc() || count < 1 || count > 256) {
                if (error) *error = "bad repeat count after ']'";
                return false;
            }
            j = k;
        }
        // The added spaces keep neighbours apart: "[C2:1]x2E5:1" becomes three tokens rather than
        // one run-together word.
        for (int r = 0; r < count; ++r) {
            out.push_back(' ');
            out.append(body);
            out.push_back(' ');
        }
        i = j;
    }
    return true;
}

} // namespace

// A4 gives semitone 9 and number (4 + 1) * 12 + 9 = 69, hence 440 Hz; C4 gives 60, about 261.6 Hz.
std::optional<float> NoteSequence::noteHz(std::string_view name) {
    if (name.size() < 2) return std::nullopt;
    static constexpr int kSemis[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semi = kSemis[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        // No wrap is needed at the octave's edge: B#4 comes out as 72, the same as C5, and Cb4 as
        // 59, the same as B3.
        ++semi;
        ++i;
    } else if (name[i] == 'b') {
        --semi;
        ++i;
    }
    // Exactly one octave digit must remain. The length test runs first, so "C#" is refused before
    // name[i] could go past its end.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
    const int octave = name[i] - '0';
    const int midi = (octave + 1) * 12 + semi;
    return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f);
}

std::optional<NoteSequence> NoteSequence::parse(std::string_view text, std::string* error) {
    std::string flat;
    if (!expandRepeats(text, flat, error)) return std::nullopt;

    NoteSequence seq;
    float beat = 0.0f;
    size_t i = 0;
    while (i < flat.size()) {
        // Bar lines separate tokens just as spaces do and take no time.
        while (i < flat.size() && (std::isspace(static_cast<unsigned char>(flat[i])) || flat[i] == '|'))
            ++i;
        if (i >= flat.size()) break;
        size_t end = i;
        while (end < flat.size() && !std::isspace(static_cast<unsigned char>(flat[end])) && flat[end] != '|')
            ++end;
        const std::string_view token = std::string_view(flat).substr(i, end - i);
        i = end;

        auto fail = [&](const char* why) {
            if (error) *error = std::string(why) + " in '" + std::string(token) + "'";
            return std::nullopt;
        };
        const size_t colon = token.find(':');
        if (colon == std::string_view::npos) return fail("missing ':beats'");
        std::string_view pitchPart = token.substr(0, colon);
        std::string_view rest = token.substr(colon + 1);
        NoteEvent ev;
        const size_t at = rest.find('@');
        if (at != std::string_view::npos) {
            if (!parseFloat(rest.substr(at + 1), ev.velocity) || ev.velocity < 0.0f || ev.velocity > 2.0f)
                return fail("bad velocity");
            rest = rest.substr(0, at);
        }
        if (!parseFloat(rest, ev.beats) || ev.beats <= 0.0f || ev.beats > 64.0f) return fail("bad beats");
        if (pitchPart != "r") {
            // Takes one note per pass from a chord such as "C4+E4". A trailing '+' is an error,
            // and an empty pitch skips the loop and fails after it.
            while (!pitchPart.empty()) {
                const size_t plus = pitchPart.find('+');
                const std::string_view one = pitchPart.substr(0, plus);
                const auto hz = noteHz(one);
                if (!hz) return fail("bad pitch");
                ev.pitchesHz.push_back(*hz);
                if (plus == std::string_view::npos) break;
                pitchPart = pitchPart.substr(plus + 1);
                if (pitchPart.empty()) return fail("bad chord");
            }
            if (ev.pitchesHz.empty()) return fail("bad pitch");
        }
        // Rests advance the beat but add no event: "C5:1 r:1 E5:0.5" gives events at beats 0 and 2
        // and a length of 2.5, so a closing rest still counts.
        ev.startBeat = beat;
        beat += ev.beats;
        if (!ev.pitchesHz.empty()) seq.m_events.push_back(std::move(ev));
    }
    seq.m_lengthBeats = beat;
    return seq;
}

} // namespace backend
