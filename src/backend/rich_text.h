#pragma once
// Parses the UI's rich-text markup into lines of styled spans: <color=#RRGGBB[AA]> or a
// colour name, <size=N>, <b>, their closing tags, and '\n'. Tags it does not understand
// stay in the text literally, so a typo shows up on screen rather than vanishing.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace backend {

struct RichSpan {
    std::string text; // UTF-8
    glm::vec4 color{1.0f};
    float sizePx = 32.0f;
    bool bold = false;
    bool operator==(const RichSpan&) const = default;
};

struct RichLine {
    std::vector<RichSpan> spans; // may be empty (blank line)
};

struct RichStyle {
    glm::vec4 color{1.0f};
    float sizePx = 32.0f;
    bool bold = false;
};

class RichText {
  public:
    static std::vector<RichLine> parse(std::string_view text, const RichStyle& base);
    // "#RRGGBB", "#RRGGBBAA" or a known colour name; false when it is neither.
    static bool parseColor(std::string_view value, glm::vec4& out);
};

} // namespace backend
