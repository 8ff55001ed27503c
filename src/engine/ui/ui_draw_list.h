#pragma once
// Flat list of screen-space drawing commands, in back-to-front order, produced by the
// engine's UI system from the active canvases. Coordinates are window pixels with the
// origin at the top-left.
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct UiRectCmd {
    glm::vec2 minPx{0.0f};
    glm::vec2 maxPx{0.0f};
    glm::vec4 color{1.0f};
    float cornerRadiusPx = 0.0f;
    std::string texture; // empty: flat colour; else a TextureRegistry name (tinted by color)
    float rotationDeg = 0.0f; // about the rect centre (steering wheel)
};

struct UiTextCmd {
    glm::vec2 minPx{0.0f};
    glm::vec2 maxPx{0.0f};
    std::string richText; // UTF-8 with <color=#RRGGBB[AA]>, <size=N>, <b>, and '\n'
    float fontSizePx = 32.0f;
    glm::vec4 color{1.0f};
    TextAlignH alignH = TextAlignH::Center;
    TextAlignV alignV = TextAlignV::Middle;
    bool bold = false;
};

struct UiDrawCmd {
    enum class Kind { Rect, Text, ClipPush, ClipPop } kind = Kind::Rect;
    UiRectCmd rect;
    UiTextCmd text;
};

struct UiDrawList {
    glm::vec2 screenSizePx{1280.0f, 720.0f};
    std::vector<UiDrawCmd> cmds;
    void addRect(const UiRectCmd& r) {
        UiDrawCmd& c = cmds.emplace_back();
        c.kind = UiDrawCmd::Kind::Rect;
        c.rect = r;
    }
    void addText(const UiTextCmd& t) {
        UiDrawCmd& c = cmds.emplace_back();
        c.kind = UiDrawCmd::Kind::Text;
        c.text = t;
    }
    void clear() { cmds.clear(); }
};

} // namespace engine
