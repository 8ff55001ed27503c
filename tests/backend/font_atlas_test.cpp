// Runs against the installed Noto Sans CJK files (fonts-noto-cjk); no display needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "backend/font_atlas.h"
#include "engine/core/log.h"

namespace {

using backend::AtlasGlyph;
using backend::FontAtlas;
using backend::FontFace;

// Each test gets an atlas of its own, so page counts and the queue of new glyphs start fresh. The
// fatal assertion in SetUp keeps the test body from running on a null atlas.
class FontAtlasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        atlas = FontAtlas::create();
        ASSERT_NE(atlas, nullptr) << "Noto Sans CJK is needed (fonts-noto-cjk)";
    }
    std::unique_ptr<FontAtlas> atlas;
};

// A collection file holds several faces, so opening the right file is not enough; the family name
// shows that the Japanese one was picked.
TEST_F(FontAtlasTest, OpensTheJapaneseFaceOfTheCollectionInBothWeights) {
    EXPECT_EQ(atlas->familyName(FontFace::Regular), "Noto Sans CJK JP");
    EXPECT_EQ(atlas->styleName(FontFace::Regular), "Regular");
    ASSERT_TRUE(atlas->hasBoldFace());
    EXPECT_EQ(atlas->familyName(FontFace::Bold), "Noto Sans CJK JP");
    EXPECT_EQ(atlas->styleName(FontFace::Bold), "Bold");
    EXPECT_NE(FontAtlas::findFontFile(FontFace::Regular).find("NotoSansCJK"), std::string::npos);
}

TEST_F(FontAtlasTest, ShapesJapaneseAndLatinWithoutMissingGlyphs) {
    for (const char* text : {"仮免許を取得しました！", "Driving School 250 km/h", "メダル：5000"}) {
        const auto glyphs = atlas->shape(FontFace::Regular, 32, text);
        ASSERT_FALSE(glyphs.empty()) << text;
        for (const auto& g : glyphs) {
            // Index 0 is the font's own missing-glyph entry, so any other value means that the
            // character was found.
            EXPECT_NE(g.glyphIndex, 0u) << text;
            EXPECT_GT(g.xAdvancePx, 0.0f) << text;
        }
    }
    // Full-width kana advance about one em; a Latin letter much less.
    const auto kana = atlas->shape(FontFace::Regular, 40, "あ");
    const auto latin = atlas->shape(FontFace::Regular, 40, "i");
    // One em at this size is 40 px.
    EXPECT_NEAR(kana[0].xAdvancePx, 40.0f, 2.0f);
    EXPECT_LT(latin[0].xAdvancePx, 20.0f);
    // A character the font lacks still yields a shaped glyph, with index 0, so callers can notice
    // it and draw something in its place.
    EXPECT_TRUE(atlas->shape(FontFace::Regular, 32, "\xF4\x8F\xBF\xBD")[0].glyphIndex == 0u); // U+10FFFD
}

TEST_F(FontAtlasTest, GlyphsAreCachedAndPackedWithoutOverlap) {
    std::vector<const AtlasGlyph*> all;
    const std::string text =
        "教習所の運転免許コース速度練習ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int size : {14, 24, 32, 48, 96, 200}) {
        // Shaping and glyph lookup take the same bucketed size; glyph indices come from the first
        // and pictures from the second.
        for (const auto& g : atlas->shape(FontFace::Regular, FontAtlas::sizeBucket(size), text)) {
            const AtlasGlyph* a = atlas->glyph(FontFace::Regular, g.glyphIndex, FontAtlas::sizeBucket(size));
            ASSERT_NE(a, nullptr);
            // The same address shows that the entry was cached and not rendered again. The
            // pointers are kept and read after many more glyphs were added, so entries must not
            // move as the cache grows.
            EXPECT_EQ(a, atlas->glyph(FontFace::Regular, g.glyphIndex, FontAtlas::sizeBucket(size)));
            // Leaves out glyphs with nothing to draw and repeats such as 習, which the text
            // contains twice. A repeat would upset the count against the bitmaps and be reported
            // as overlapping itself.
            if (a->page >= 0 && std::find(all.begin(), all.end(), a) == all.end()) all.push_back(a);
        }
    }
    // 200 px kanji do not fit in one page with everything else.
    EXPECT_GE(atlas->pageCount(), 2);
    // Every placed glyph is handed over once, with its own rect.
    const std::vector<FontAtlas::GlyphBitmap> bitmaps = atlas->takeNewGlyphs();
    EXPECT_EQ(bitmaps.size(), all.size());
    // Taking the glyphs empties the queue, so a second call without new ones returns nothing.
    EXPECT_TRUE(atlas->takeNewGlyphs().empty());
    const int page = FontAtlas::kPageSizePx;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const AtlasGlyph& a = *all[i];
        ASSERT_GE(a.x, 0);
        ASSERT_GE(a.y, 0);
        ASSERT_LE(a.x + a.w, page);
        ASSERT_LE(a.y + a.h, page);
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            const AtlasGlyph& b = *all[j];
            if (a.page != b.page) continue;
            // Two rectangles are apart when one ends before the other begins on either axis.
            // Touching edges are allowed, as x + w is the first column after the glyph.
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            ASSERT_TRUE(apart) << "glyphs " << i << " and " << j << " overlap";
        }
        // Page and corner are enough to identify a bitmap, because no two placed glyphs share a
        // corner.
        const auto bitmap = std::find_if(bitmaps.begin(), bitmaps.end(), [&](const FontAtlas::GlyphBitmap& m) {
            return m.page == a.page && m.x == a.x && m.y == a.y;
        });
        ASSERT_NE(bitmap, bitmaps.end()) << "glyph " << i << " was never handed over";
        ASSERT_EQ(bitmap->w, a.w);
        ASSERT_EQ(bitmap->h, a.h);
        ASSERT_EQ(bitmap->alpha.size(), static_cast<std::size_t>(a.w * a.h));
        // One covered pixel is enough; it rules out a rectangle that was reserved but never drawn
        // into.
        EXPECT_GT(std::count_if(bitmap->alpha.begin(), bitmap->alpha.end(), [](std::uint8_t v) { return v > 0; }), 0);
    }
}

TEST_F(FontAtlasTest, SpaceHasAnAdvanceButNothingToDraw) {
    const auto g = atlas->shape(FontFace::Regular, 32, " ");
    ASSERT_EQ(g.size(), 1u);
    EXPECT_GT(g[0].xAdvancePx, 0.0f);
    const AtlasGlyph* a = atlas->glyph(FontFace::Regular, g[0].glyphIndex, 32);
    ASSERT_NE(a, nullptr);
    // Page -1 marks a glyph without a picture. The entry itself is not null, so callers must look
    // at the page before drawing.
    EXPECT_EQ(a->page, -1);
}

TEST(FontAtlasSizeTest, SizeBucketsKeepSmallSizesExactAndClampExtremes) {
    EXPECT_EQ(FontAtlas::sizeBucket(12.0f), 12);
    EXPECT_EQ(FontAtlas::sizeBucket(32.4f), 32);
    // Results stay within 4 to 256, so even a size of zero gives a usable one.
    EXPECT_EQ(FontAtlas::sizeBucket(0.0f), 4);
    EXPECT_EQ(FontAtlas::sizeBucket(5000.0f), 256);
    // Large sizes share buckets four pixels apart.
    EXPECT_EQ(FontAtlas::sizeBucket(59.0f), 60);
    // 61 / 4 = 15.25 rounds to 15 and gives 60, while 63 / 4 = 15.75 rounds to 16 and gives 64.
    EXPECT_EQ(FontAtlas::sizeBucket(61.0f), 60);
    EXPECT_EQ(FontAtlas::sizeBucket(63.0f), 64);
}

} // namespace

namespace {

TEST(FontAtlasFallbackTest, MissingRegularFontGivesNullAndOneError) {
    // The capture has to exist before the atlas is created, since the message is logged during
    // creation.
    engine::ScopedLogCapture log;
    EXPECT_EQ(FontAtlas::create({"/nonexistent/NotoSansCJK-Regular.ttc", ""}), nullptr);
    EXPECT_EQ(log.sink.errors().size(), 1u);
}

TEST(FontAtlasFallbackTest, MissingBoldFileEmboldensTheRegularFace) {
    engine::ScopedLogCapture log;
    auto atlas = FontAtlas::create({"", "/nonexistent/NotoSansCJK-Bold.ttc"});
    ASSERT_NE(atlas, nullptr);
    EXPECT_FALSE(atlas->hasBoldFace());
    EXPECT_TRUE(log.sink.contains("Bold font not found"));
    const auto g = atlas->shape(FontFace::Regular, 48, "l");
    // Both lookups use the index shaped with the regular face, which works because the bold
    // picture is made from that same face.
    const AtlasGlyph regular = *atlas->glyph(FontFace::Regular, g[0].glyphIndex, 48);
    const AtlasGlyph bold = *atlas->glyph(FontFace::Bold, g[0].glyphIndex, 48);
    // Emboldening has to widen the picture by at least one pixel, or bold text would look like
    // regular text.
    EXPECT_GE(bold.w, regular.w + 1);
}

} // namespace
