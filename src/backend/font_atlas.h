#pragma once
// Glyph source for UI text: opens the Japanese face of Noto Sans CJK (regular and bold),
// shapes UTF-8 runs with HarfBuzz and rasterises glyphs with FreeType into 8-bit atlas
// pages, cached per (face, glyph, size bucket). GL-free: the atlas only places glyphs; the UI
// renderer keeps the page images (textures) and copies each new glyph's bitmap into them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;

namespace backend {

enum class FontFace { Regular = 0, Bold = 1 };

struct AtlasGlyph {
    int page = -1;                  // -1: nothing to draw (a space)
    int x = 0, y = 0, w = 0, h = 0; // texels in the page
    int bearingX = 0;               // pen to bitmap left, px
    int bearingY = 0;               // baseline to bitmap top, px (up)
};

struct ShapedGlyph {
    std::uint32_t glyphIndex = 0; // 0: the font has no glyph for this character
    std::uint32_t cluster = 0;    // byte offset of the source character in the run
    float xAdvancePx = 0.0f;
    float xOffsetPx = 0.0f;
    float yOffsetPx = 0.0f;
};

struct FontMetrics {
    float ascenderPx = 0.0f;
    float descenderPx = 0.0f; // negative, below the baseline
    float lineHeightPx = 0.0f;
};

class FontAtlas {
  public:
    static constexpr int kPageSizePx = 1024;

    // A glyph placed since the last takeNewGlyphs(), for the page texture at (x, y).
    struct GlyphBitmap {
        int page = 0;
        int x = 0, y = 0, w = 0, h = 0;
        std::vector<std::uint8_t> alpha; // w*h, row 0 at the top
    };

    // Font files to open; an empty path means "look it up" (fontconfig, then known paths).
    struct Files {
        std::string regular;
        std::string bold;
    };
    // Null (and one logged error) when no usable regular font is found. A missing bold file
    // falls back to emboldened regular glyphs.
    static std::unique_ptr<FontAtlas> create(const Files& files = {});
    // fontconfig first, then the known Debian paths; empty when nothing exists.
    static std::string findFontFile(FontFace face);
    ~FontAtlas();

    // Raster sizes are bucketed so a fading or tweened size does not fill the atlas.
    static int sizeBucket(float sizePx);

    std::vector<ShapedGlyph> shape(FontFace face, int bucketPx, std::string_view utf8);
    FontMetrics metrics(FontFace face, int bucketPx);
    // Rasterises on first use; null only if FreeType fails on the glyph.
    const AtlasGlyph* glyph(FontFace face, std::uint32_t glyphIndex, int bucketPx);

    // Pages start all zero (padding between glyphs stays zero, so filtering never bleeds).
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    // Hands over the bitmaps of the glyphs placed since the last call. No page image is kept
    // here (a page is 1 MB): whoever draws must copy every bitmap, or those glyphs stay blank.
    std::vector<GlyphBitmap> takeNewGlyphs() { return std::exchange(m_newGlyphs, {}); }
    // "Noto Sans CJK JP" / "Regular" or "Bold" as the font file names them.
    std::string familyName(FontFace face) const;
    std::string styleName(FontFace face) const;
    bool hasBoldFace() const { return m_faces[1] != m_faces[0]; }

  private:
    struct Page {
        int shelfX = 0, shelfY = 0, shelfH = 0;
    };

    FontAtlas() = default;
    FT_FaceRec_* faceAt(FontFace face, int bucketPx);
    bool allocate(int w, int h, int& page, int& x, int& y);

    FT_LibraryRec_* m_library = nullptr;
    FT_FaceRec_* m_faces[2] = {nullptr, nullptr};
    hb_font_t* m_hbFonts[2] = {nullptr, nullptr};
    int m_currentSize[2] = {0, 0};
    std::unordered_map<std::uint64_t, AtlasGlyph> m_glyphs;
    std::vector<Page> m_pages;
    std::vector<GlyphBitmap> m_newGlyphs;
};

} // namespace backend
