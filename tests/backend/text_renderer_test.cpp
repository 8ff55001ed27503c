// Layout of UI labels with the real font: alignment inside the rect, lines, sizes, colours
// and the box drawn for characters the font does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "backend/font_atlas.h"
#include "backend/text_renderer.h"
#include "engine/core/log.h"

namespace {

using backend::TextLayout;
using backend::TextRenderer;
using engine::TextAlignH;
using engine::TextAlignV;
using engine::UiTextCmd;

// Starts inside out, so the first glyph sets both corners. It needs lowest() because min() of a
// float is the smallest positive value. Without glyphs the box stays inside out, so check for an
// empty layout first.
struct Box {
    glm::vec2 min{std::numeric_limits<float>::max()};
    glm::vec2 max{std::numeric_limits<float>::lowest()};
};

// Covers only the drawn glyphs; boxes for missing characters are kept in a separate list of the
// layout and are not counted.
Box inkBox(const TextLayout& l) {
    Box b;
    for (const auto& g : l.glyphs) {
        b.min = glm::min(b.min, g.minPx);
        b.max = glm::max(b.max, g.maxPx);
    }
    return b;
}

class TextRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        atlas = backend::FontAtlas::create();
        ASSERT_NE(atlas, nullptr);
        text = std::make_unique<TextRenderer>(*atlas);
    }
    // The rect is 400 by 200 px with its centre at (300, 150), the point that the alignment checks
    // compare with.
    UiTextCmd label(std::string s, TextAlignH h = TextAlignH::Center, TextAlignV v = TextAlignV::Middle) {
        UiTextCmd c;
        c.minPx = {100, 50};
        c.maxPx = {500, 250};
        c.richText = std::move(s);
        c.fontSizePx = 32;
        c.alignH = h;
        c.alignV = v;
        return c;
    }
    // Declared before the renderer, which is built on a reference to it; members are destroyed in
    // reverse order, so the atlas outlives the renderer.
    std::unique_ptr<backend::FontAtlas> atlas;
    std::unique_ptr<TextRenderer> text;
};

TEST_F(TextRendererTest, AlignsInsideTheRect) {
    struct Case {
        TextAlignH h;
        TextAlignV v;
    };
    // Three pairs are enough for three settings on each axis, as the horizontal and vertical
    // checks below do not depend on each other.
    for (const Case c :
         {Case{TextAlignH::Left, TextAlignV::Top}, Case{TextAlignH::Center, TextAlignV::Middle},
          Case{TextAlignH::Right, TextAlignV::Bottom}}) {
        const TextLayout l = text->layout(label("Hello 教習所", c.h, c.v));
        ASSERT_FALSE(l.glyphs.empty());
        const Box b = inkBox(l);
        SCOPED_TRACE(static_cast<int>(c.h));
        EXPECT_GE(b.min.x, 100.0f);
        EXPECT_LE(b.max.x, 500.0f);
        EXPECT_GE(b.min.y, 50.0f);
        EXPECT_LE(b.max.y, 250.0f);
        // A glyph's ink starts a little to the side of its origin, so a small gap to the edge is
        // allowed.
        if (c.h == TextAlignH::Left) {
            EXPECT_LT(b.min.x - 100.0f, 6.0f);
        }
        if (c.h == TextAlignH::Right) {
            EXPECT_LT(500.0f - b.max.x, 6.0f);
        }
        if (c.h == TextAlignH::Center) {
            EXPECT_NEAR((b.min.x + b.max.x) * 0.5f, 300.0f, 4.0f);
        }
        // More slack than at the sides, because a line is taller than the ink of its letters.
        if (c.v == TextAlignV::Top) {
            EXPECT_LT(b.min.y - 50.0f, 16.0f);
        }
        if (c.v == TextAlignV::Bottom) {
            EXPECT_LT(250.0f - b.max.y, 16.0f);
        }
        if (c.v == TextAlignV::Middle) {
            EXPECT_NEAR((b.min.y + b.max.y) * 0.5f, 150.0f, 6.0f);
        }
    }
}

TEST_F(TextRendererTest, NewlineStacksLinesAndTheBlockGrows) {
    const TextLayout one = text->layout(label("教習"));
    const TextLayout two = text->layout(label("教習\n教習"));
    // The newline yields no glyph of its own: two characters a line give four in all. This also
    // makes glyph 2 the first of the second line.
    ASSERT_EQ(two.glyphs.size(), 2 * one.glyphs.size());
    EXPECT_NEAR(two.sizePx.y, 2.0f * one.sizePx.y, 0.5f);
    EXPECT_NEAR(two.sizePx.x, one.sizePx.x, 0.5f);
    // The second line's glyphs sit one line height below the first's.
    EXPECT_NEAR(two.glyphs[2].minPx.y - two.glyphs[0].minPx.y, one.sizePx.y, 1.0f);
}

TEST_F(TextRendererTest, SizeColourAndBoldTagsReachTheGlyphs) {
    const TextLayout l = text->layout(label("<size=64>A</size>A<color=#FF0000>A</color>"));
    ASSERT_EQ(l.glyphs.size(), 3u);
    const float bigH = l.glyphs[0].maxPx.y - l.glyphs[0].minPx.y;
    const float smallH = l.glyphs[1].maxPx.y - l.glyphs[1].minPx.y;
    // 64 px against the label's 32 px; the tolerance leaves room for glyph pictures of whole
    // pixels.
    EXPECT_NEAR(bigH / smallH, 2.0f, 0.2f);
    // The label sets no colour, so this is the default white, and the tag on the next letter must
    // not reach back to it.
    EXPECT_EQ(l.glyphs[1].color, glm::vec4(1.0f));
    EXPECT_EQ(l.glyphs[2].color, glm::vec4(1, 0, 0, 1));
    // Baselines line up: the big and small A end on the same row.
    EXPECT_NEAR(l.glyphs[0].maxPx.y, l.glyphs[1].maxPx.y, 1.5f);

    const TextLayout regular = text->layout(label("l"));
    const TextLayout bold = text->layout(label("<b>l</b>"));
    ASSERT_EQ(regular.glyphs.size(), 1u);
    ASSERT_EQ(bold.glyphs.size(), 1u);
    EXPECT_GT(bold.glyphs[0].maxPx.x - bold.glyphs[0].minPx.x,
              regular.glyphs[0].maxPx.x - regular.glyphs[0].minPx.x);
}

TEST_F(TextRendererTest, MissingGlyphDrawsABoxAndIsLoggedOncePerCharacter) {
    engine::ScopedLogCapture capture;
    // The literal is split because B is a hex digit: written in one piece, the last escape would
    // swallow it and no longer fit in a char.
    const TextLayout l = text->layout(label("A\xF4\x8F\xBF\xBD"
                                            "B"));
    // Only A and B become glyphs; the unknown character goes to the missing list instead.
    EXPECT_EQ(l.glyphs.size(), 2u);
    ASSERT_EQ(l.missing.size(), 1u);
    const auto& box = l.missing[0];
    // The lower bounds ensure a box that can be seen at 32 px, not one collapsed to a line or a
    // point.
    EXPECT_GT(box.maxPx.x - box.minPx.x, 4.0f);
    EXPECT_GT(box.maxPx.y - box.minPx.y, 8.0f);
    // The box sits between the two letters.
    EXPECT_GT(box.minPx.x, l.glyphs[0].minPx.x);
    EXPECT_LT(box.maxPx.x, l.glyphs[1].maxPx.x);
    text->layout(label("\xF4\x8F\xBF\xBD again"));
    // The second label has a different text, so its layout cannot be a reused one. A count of one
    // therefore means that the renderer remembers which characters it has already reported.
    EXPECT_EQ(capture.sink.count("Missing glyph U+10FFFD"), 1);
}

TEST_F(TextRendererTest, CachedLayoutFollowsTheRectPosition) {
    UiTextCmd a = label("Medal 5000");
    const TextLayout first = text->layout(a);
    // Both corners move by the same amount, so the rect keeps its size and only its position
    // differs.
    a.minPx += glm::vec2(30, 40);
    a.maxPx += glm::vec2(30, 40);
    const TextLayout moved = text->layout(a);
    ASSERT_EQ(first.glyphs.size(), moved.glyphs.size());
    // Text and size are unchanged, so a cached layout may be reused, but it must be placed in the
    // new rect; stored screen positions would leave the label where it was first drawn.
    EXPECT_EQ(moved.glyphs[0].minPx - first.glyphs[0].minPx, glm::vec2(30, 40));
}

} // namespace
