/*
 * Turns a text command into positioned quads in two steps: a layout measured from the rect's
 * top-left corner, which is cached, and a copy of it shifted to where the rect sits. Text that
 * only moves is therefore shaped once. The layout itself runs twice over the lines, first to shape
 * and measure them, then to place glyphs, since alignment needs the finished widths and heights.
 * Glyphs come from the atlas at bucket sizes, and each span's scale brings them to the size asked
 * for.
 */
#include "backend/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "backend/rich_text.h"
#include "engine/core/log.h"

namespace backend {

namespace {

// Reaching this count empties the whole cache, so the 1025th distinct text makes those still on
// screen lay out again once.
constexpr std::size_t kMaxCachedLayouts = 1024;

std::uint32_t decodeUtf8At(const std::string& s, std::size_t i) {
    if (i >= s.size()) return 0xFFFD;
    const auto byte = [&](std::size_t k) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(s[k]));
    };
    const std::uint32_t c = byte(i);
    if (c < 0x80) return c;
    // The -1 marks a byte from 0x80 to 0xBF, which cannot start a character. It must be tested
    // before the length check below, where the cast to size_t would wrap.
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return 0xFFFD;
    // The mask keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F, so
    // cp goes from 0x2 to 0x82 to 0x20AC, the euro sign.
    std::uint32_t cp = c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k)
        cp = (cp << 6) | (byte(i + static_cast<std::size_t>(k)) & 0x3F);
    return cp;
}

// The key must hold every command field that layoutRelative reads; one left out would hand a stale
// layout to a different command. The rect enters by size only, so the same text elsewhere shares
// an entry.
std::string cacheKey(const engine::UiTextCmd& c) {
    std::string key = c.richText;
    float nums[8] = {c.fontSizePx,          c.color.r, c.color.g, c.color.b, c.color.a, c.maxPx.x - c.minPx.x,
                     c.maxPx.y - c.minPx.y, 0.0f};
    key.push_back('\0');
    key.append(reinterpret_cast<const char*>(nums), sizeof(nums));
    key.push_back(static_cast<char>(c.alignH));
    key.push_back(static_cast<char>(c.alignV));
    key.push_back(c.bold ? 'b' : 'r');
    return key;
}

// The span pointer leads into the parsed lines local to layoutRelative, so these must not outlive
// that call.
struct LineGlyph {
    ShapedGlyph shaped;
    const RichSpan* span;
    int bucket;
    float scale;
    std::uint32_t codepoint;
};

} // namespace

// Logs a code point once in the renderer's life, even when a cleared cache makes its text lay out
// again.
void TextRenderer::reportMissing(std::uint32_t codepoint) {
    if (!m_reportedMissing.insert(codepoint).second) return;
    char buf[32];
    std::snprintf(buf, sizeof(buf), "Missing glyph U+%04X", static_cast<unsigned>(codepoint));
    engine::Log::error(buf);
}

TextLayout TextRenderer::layout(const engine::UiTextCmd& cmd) {
    const std::string key = cacheKey(cmd);
    auto it = m_cache.find(key);
    if (it == m_cache.end()) {
        if (m_cache.size() >= kMaxCachedLayouts) m_cache.clear(); // changing texts (timers) churn
        it = m_cache.emplace(key, layoutRelative(cmd)).first;
    }
    // The shift is applied to a copy; moving the cached entry itself would add the offset again on
    // each call.
    TextLayout out = it->second;
    for (GlyphQuad& q : out.glyphs) {
        q.minPx += cmd.minPx;
        q.maxPx += cmd.minPx;
    }
    for (MissingGlyphBox& b : out.missing) {
        b.minPx += cmd.minPx;
        b.maxPx += cmd.minPx;
    }
    return out;
}

TextLayout TextRenderer::layoutRelative(const engine::UiTextCmd& cmd) {
    TextLayout out;
    const std::vector<RichLine> lines = RichText::parse(cmd.richText, {cmd.color, cmd.fontSizePx, cmd.bold});

    struct LineInfo {
        std::vector<LineGlyph> glyphs;
        // Descent starts at zero and only goes down, so ascent minus descent is the full height of
        // the glyphs.
        float widthPx = 0, ascentPx = 0, descentPx = 0, heightPx = 0;
    };
    std::vector<LineInfo> infos;
    for (const RichLine& line : lines) {
        LineInfo info;
        auto addMetrics = [&](FontFace face, float sizePx) {
            const int bucket = FontAtlas::sizeBucket(sizePx);
            const float scale = sizePx / static_cast<float>(bucket);
            const FontMetrics m = m_atlas.metrics(face, bucket);
            info.ascentPx = std::max(info.ascentPx, m.ascenderPx * scale);
            info.descentPx = std::min(info.descentPx, m.descenderPx * scale);
            info.heightPx = std::max(info.heightPx, m.lineHeightPx * scale);
        };
        // A blank line has no span to measure, so the command's own font gives it height.
        if (line.spans.empty()) addMetrics(cmd.bold ? FontFace::Bold : FontFace::Regular, cmd.fontSizePx);
        for (const RichSpan& span : line.spans) {
            const FontFace face = span.bold ? FontFace::Bold : FontFace::Regular;
            const int bucket = FontAtlas::sizeBucket(span.sizePx);
            const float scale = span.sizePx / static_cast<float>(bucket);
            addMetrics(face, span.sizePx);
            for (const ShapedGlyph& g : m_atlas.shape(face, bucket, span.text)) {
                info.glyphs.push_back({g, &span, bucket, scale, decodeUtf8At(span.text, g.cluster)});
                info.widthPx += g.xAdvancePx * scale;
            }
        }
        infos.push_back(std::move(info));
    }

    float blockH = 0, blockW = 0;
    for (const LineInfo& l : infos) {
        blockH += l.heightPx;
        blockW = std::max(blockW, l.widthPx);
    }
    out.sizePx = {blockW, blockH};
    const glm::vec2 rectSize = cmd.maxPx - cmd.minPx;
    float top = 0.0f;
    // A block taller than the rect spills evenly: 60 px of text in 40 px gives a top of -10.
    if (cmd.alignV == engine::TextAlignV::Middle) top = (rectSize.y - blockH) * 0.5f;
    if (cmd.alignV == engine::TextAlignV::Bottom) top = rectSize.y - blockH;

    const float page = static_cast<float>(FontAtlas::kPageSizePx);
    for (const LineInfo& l : infos) {
        float pen = 0.0f;
        if (cmd.alignH == engine::TextAlignH::Center) pen = (rectSize.x - l.widthPx) * 0.5f;
        if (cmd.alignH == engine::TextAlignH::Right) pen = rectSize.x - l.widthPx;
        pen = std::round(pen);
        // Centres the glyph height within the line height. With top 0, height 30, ascent 20 and
        // descent -5, the baseline is 2.5 + 20, rounded to 23.
        const float baseline =
            std::round(top + (l.heightPx - (l.ascentPx - l.descentPx)) * 0.5f + l.ascentPx);
        for (const LineGlyph& lg : l.glyphs) {
            const FontFace face = lg.span->bold ? FontFace::Bold : FontFace::Regular;
            const float adv = lg.shaped.xAdvancePx * lg.scale;
            if (lg.shaped.glyphIndex == 0) {
                // Not in the font: a hollow box keeps the gap visible instead of silently dropping it.
                const float size = lg.span->sizePx;
                // A glyph with little or no advance still gets a box slot of half the font size.
                const float w = std::max(adv, size * 0.5f);
                MissingGlyphBox box;
                box.minPx = {std::round(pen + w * 0.1f), std::round(baseline - size * 0.7f)};
                box.maxPx = {std::round(pen + w * 0.9f), baseline};
                box.strokePx = std::max(1.0f, std::round(size / 16.0f));
                box.color = lg.span->color;
                out.missing.push_back(box);
                reportMissing(lg.codepoint);
                pen += w;
                continue;
            }
            const AtlasGlyph* ag = m_atlas.glyph(face, lg.shaped.glyphIndex, lg.bucket);
            // Without an atlas page there is nothing to draw, but the pen still advances below,
            // which keeps the gap.
            if (ag && ag->page >= 0) {
                GlyphQuad q;
                const float x0 = pen + (lg.shaped.xOffsetPx + static_cast<float>(ag->bearingX)) * lg.scale;
                // Bearing and offset point up while screen y grows down, hence the subtraction.
                const float y0 =
                    baseline - (lg.shaped.yOffsetPx + static_cast<float>(ag->bearingY)) * lg.scale;
                q.minPx = {x0, y0};
                q.maxPx = {x0 + static_cast<float>(ag->w) * lg.scale,
                           y0 + static_cast<float>(ag->h) * lg.scale};
                if (lg.scale == 1.0f) { // unscaled glyphs stay on whole pixels: crisp
                    q.minPx = glm::round(q.minPx);
                    q.maxPx = q.minPx + glm::vec2(ag->w, ag->h);
                }
                q.uvMin = {static_cast<float>(ag->x) / page, static_cast<float>(ag->y) / page};
                q.uvMax = {static_cast<float>(ag->x + ag->w) / page,
                           static_cast<float>(ag->y + ag->h) / page};
                q.page = ag->page;
                q.color = lg.span->color;
                out.glyphs.push_back(q);
            }
            pen += adv;
        }
        top += l.heightPx;
    }
    return out;
}

} // namespace backend
