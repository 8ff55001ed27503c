#pragma once
// Lays out UI text commands: rich-text parse, HarfBuzz shaping per span, line metrics from
// the font, alignment inside the command's rect. Produces textured glyph quads (atlas
// pages) and outline boxes for characters the font lacks. Layouts are cached per command.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "backend/font_atlas.h"
#include "engine/ui/ui_draw_list.h"

namespace backend {

struct GlyphQuad {
    glm::vec2 minPx{0.0f}, maxPx{0.0f};
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};
    int page = 0;
    glm::vec4 color{1.0f};
};

struct MissingGlyphBox {
    glm::vec2 minPx{0.0f}, maxPx{0.0f};
    float strokePx = 1.0f;
    glm::vec4 color{1.0f};
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    std::vector<MissingGlyphBox> missing;
    glm::vec2 sizePx{0.0f}; // extent of the laid-out block
};

class TextRenderer {
  public:
    explicit TextRenderer(FontAtlas& atlas) : m_atlas(atlas) {}

    // Positions are window pixels (the command's rect applied).
    TextLayout layout(const engine::UiTextCmd& cmd);
    glm::vec2 measure(const engine::UiTextCmd& cmd) { return layout(cmd).sizePx; }

  private:
    TextLayout layoutRelative(const engine::UiTextCmd& cmd);
    void reportMissing(std::uint32_t codepoint);

    FontAtlas& m_atlas;
    std::unordered_map<std::string, TextLayout> m_cache; // relative to the rect's top-left
    std::unordered_set<std::uint32_t> m_reportedMissing;
};

} // namespace backend
