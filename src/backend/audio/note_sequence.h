#pragma once
// Parses the note strings of music tracks ("C5:1 E5:0.5 r:1 [C2:1]x4") into timed events,
// so a malformed song is caught when recipes load rather than when it first plays.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

struct NoteEvent {
    float startBeat = 0.0f;
    float beats = 1.0f;
    float velocity = 1.0f;
    std::vector<float> pitchesHz; // empty for a rest
};

class NoteSequence {
  public:
    // On failure returns nothing and, if given, fills error with the offending token.
    static std::optional<NoteSequence> parse(std::string_view text, std::string* error = nullptr);
    // Frequency of a note name such as "A4", "F#3" or "Bb5"; nothing when malformed.
    static std::optional<float> noteHz(std::string_view name);

    const std::vector<NoteEvent>& events() const { return m_events; }
    float lengthBeats() const { return m_lengthBeats; }

  private:
    std::vector<NoteEvent> m_events;
    float m_lengthBeats = 0.0f;
};

} // namespace backend
