/*
 * Walks the markup once from left to right, collecting characters in a buffer that becomes a span
 * when the style changes or the line ends. An opening tag saves the style before it on a stack,
 * and a closing tag takes its one property back from there. Style and stack outlive a newline, so
 * a tag may cover several lines.
 */
#include "backend/rich_text.h"

#include <cctype>
#include <charconv>

namespace backend {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    std::string_view name;
    glm::vec4 color;
};

constexpr NamedColor kNamed[] = {
    {"white", {1, 1, 1, 1}},           {"black", {0, 0, 0, 1}}, {"red", {1, 0, 0, 1}},
    {"yellow", {1, 0.92f, 0.016f, 1}}, {"green", {0, 1, 0, 1}}, {"blue", {0, 0, 1, 1}},
    {"orange", {1, 0.647f, 0, 1}},
};

// One open tag on the style stack; closing tags pop the latest of their kind.
enum class TagKind { Color, Size, Bold };

} // namespace

// Writes out only on success. Names match in either case, since the input is lowered before the
// table lookup.
bool RichText::parseColor(std::string_view v, glm::vec4& out) {
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return false;
        float ch[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v.size(); i += 2) {
            const int hi = hexDigit(v[i]), lo = hexDigit(v[i + 1]);
            if (hi < 0 || lo < 0) return false;
            // Two digits make one channel: #FF8000 gives 1, 128/255 (about 0.5) and 0, and alpha
            // keeps its preset 1 because no fourth pair follows.
            ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    std::string lower;
    for (char c : v)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedColor& n : kNamed) {
        if (n.name == lower) {
            out = n.color;
            return true;
        }
    }
    return false;
}

// Returns at least one line: empty text gives a single line without spans, and "a\n" gives two,
// the second blank.
std::vector<RichLine> RichText::parse(std::string_view text, const RichStyle& base) {
    std::vector<RichLine> lines(1);
    std::vector<std::pair<TagKind, RichStyle>> stack; // style to restore on close
    RichStyle style = base;
    std::string pending;

    // Pending text takes the style current at this moment, so this has to run before each style
    // change.
    auto flush = [&] {
        if (pending.empty()) return;
        auto& spans = lines.back().spans;
        // Adjacent text in the same style stays one span (a literal tag does not split it).
        if (!spans.empty() && spans.back().color == style.color && spans.back().sizePx == style.sizePx &&
            spans.back().bold == style.bold)
            spans.back().text += pending;
        else
            spans.push_back({pending, style.color, style.sizePx, style.bold});
        pending.clear();
    };
    // Searches from the newest tag back. False means no tag of this kind is open, and the stray
    // closing tag is then shown as text.
    auto close = [&](TagKind kind) {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if (it->first != kind) continue;
            flush();
            // Restore only this tag's property, so overlapping tags do not undo each other.
            const RichStyle saved = it->second;
            if (kind == TagKind::Color) style.color = saved.color;
            if (kind == TagKind::Size) style.sizePx = saved.sizePx;
            if (kind == TagKind::Bold) style.bold = saved.bold;
            // Turns the reverse iterator into a forward one to the same entry. In
            // "<b>x<color=red>y</b>z</color>" this removes the bold entry from under the colour
            // one, so z is red but not bold.
            stack.erase(std::next(it).base());
            return true;
        }
        return false;
    };

    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            flush();
            lines.emplace_back();
            ++i;
            continue;
        }
        if (c != '<') {
            pending += c;
            ++i;
            continue;
        }
        const std::size_t end = text.find('>', i);
        if (end == std::string_view::npos) {
            pending += c;
            ++i;
            continue;
        }
        // The tag runs to the first '>', even past another '<'. In "1 < 2 <b>x" the first try
        // reads " 2 <b" and fails; only its '<' becomes text, and the scan then reaches the real
        // <b>.
        const std::string_view tag = text.substr(i + 1, end - i - 1);
        bool handled = false;
        if (tag == "b") {
            flush();
            stack.emplace_back(TagKind::Bold, style);
            style.bold = true;
            handled = true;
        } else if (tag == "/b") {
            handled = close(TagKind::Bold);
        } else if (tag == "/color") {
            handled = close(TagKind::Color);
        } else if (tag == "/size") {
            handled = close(TagKind::Size);
        } else if (tag.starts_with("color=")) {
            std::string_view value = tag.substr(6);
            // Strips one pair of matching quotes; the length check keeps a lone quote from
            // counting as both ends.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            glm::vec4 col;
            if (RichText::parseColor(value, col)) {
                col.a *= base.color.a; // a fading label fades its coloured words too
                flush();
                stack.emplace_back(TagKind::Color, style);
                style.color = col;
                handled = true;
            }
        } else if (tag.starts_with("size=")) {
            const std::string_view value = tag.substr(5);
            float px = 0.0f;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), px);
            // The number must fill the whole value, so "24px" is refused, as are zero, negative
            // sizes and NaN, which fails both comparisons.
            if (ec == std::errc() && ptr == value.data() + value.size() && px > 0.0f && px <= 1000.0f) {
                flush();
                stack.emplace_back(TagKind::Size, style);
                style.sizePx = px;
                handled = true;
            }
        }
        if (handled) {
            i = end + 1;
        } else {
            pending += c; // shown literally; the rest of the tag follows as plain text
            ++i;
        }
    }
    flush();
    return lines;
}

} // namespace backend
