/*
 * Shapes UTF-8 text into positioned glyphs with HarfBuzz and rasterises single glyphs with
 * FreeType into shelf-packed atlas pages. create() opens the regular and bold faces and is the
 * only way this code builds an atlas. Afterwards glyph() looks in its cache first, and on a miss
 * renders, reserves a place and queues the pixels in m_newGlyphs. Shaping, metrics and rendering
 * all depend on the face's current pixel size, which they set through faceAt() so that FreeType,
 * HarfBuzz and the recorded size stay in step.
 */
#include "backend/font_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"

namespace backend {

namespace {

// Empty pixels kept to the left of and above each glyph, so that neighbours in a page never touch.
constexpr int kPadPx = 1;

// Asks fontconfig for the file that best matches pattern. The pattern is placed between single
// quotes in a shell command, so it must not contain one. If the command cannot run, the result is
// empty, which isCjkFile rejects.
std::string fcMatch(const char* pattern) {
    // Fixed command line, no user data in it.
    const std::string cmd = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), pipe))
        out += buf.data();
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

bool isCjkFile(const std::string& path) {
    return path.find("NotoSansCJK") != std::string::npos && std::filesystem::exists(path);
}

} // namespace

std::string FontAtlas::findFontFile(FontFace face) {
    const bool bold = face == FontFace::Bold;
    // fontconfig may answer with some other family when CJK is absent; accept only the CJK file.
    const std::string matched = fcMatch(bold ? "Noto Sans CJK JP:style=Bold" : "Noto Sans CJK JP");
    // The file's weight must match the request both ways: a bold request answered with a regular
    // file is refused, and the reverse as well.
    if (isCjkFile(matched) && (matched.find("Bold") != std::string::npos) == bold) return matched;
    // Usual install locations, tried when fontconfig gave no usable answer.
    const char* known[] = {
        bold ? "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
             : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        bold ? "/usr/share/fonts/noto-cjk/NotoSansCJK-Bold.ttc"
             : "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
        bold ? "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Bold.ttc"
             : "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Regular.ttc",
    };
    for (const char* p : known)
        if (std::filesystem::exists(p)) return p;
    return {};
}

// Returns null if FreeType or the regular face is unavailable; a missing bold face is tolerated.
// On an early return the unique_ptr destroys the half-built atlas, and the destructor releases
// only what was opened. Paths given in files take precedence over the search.
std::unique_ptr<FontAtlas> FontAtlas::create(const Files& files) {
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    if (FT_Init_FreeType(&atlas->m_library) != 0) {
        engine::Log::error("FreeType could not be initialised: no UI text");
        return nullptr;
    }
    const std::string regular = files.regular.empty() ? findFontFile(FontFace::Regular) : files.regular;
    // Face 0 of the collection is the Japanese one; the others draw kanji in Chinese forms.
    if (regular.empty() || FT_New_Face(atlas->m_library, regular.c_str(), 0, &atlas->m_faces[0]) != 0) {
        engine::Log::error("Font Noto Sans CJK JP not found (install fonts-noto-cjk): no UI text");
        return nullptr;
    }
    const std::string bold = files.bold.empty() ? findFontFile(FontFace::Bold) : files.bold;
    if (bold.empty() || FT_New_Face(atlas->m_library, bold.c_str(), 0, &atlas->m_faces[1]) != 0) {
        engine::Log::info("Bold font not found; bold text uses emboldened regular glyphs");
        // Both slots now hold the same FT_Face. The destructor and faceAt() compare the two
        // handles because of this.
        atlas->m_faces[1] = atlas->m_faces[0];
    }
    for (int i = 0; i < 2; ++i) {
        FT_Set_Pixel_Sizes(atlas->m_faces[i], 0, 32);
        // The recorded size must match the size just set, since faceAt() skips the resize when
        // they agree.
        atlas->m_currentSize[i] = 32;
        atlas->m_hbFonts[i] = hb_ft_font_create_referenced(atlas->m_faces[i]);
    }
    return atlas;
}

// Releases in reverse order of creation: the HarfBuzz fonts refer to the faces, and the faces
// belong to the library. A face shared by both slots is closed once.
FontAtlas::~FontAtlas() {
    for (hb_font_t* f : m_hbFonts)
        if (f) hb_font_destroy(f);
    if (m_faces[1] && m_faces[1] != m_faces[0]) FT_Done_Face(m_faces[1]);
    if (m_faces[0]) FT_Done_Face(m_faces[0]);
    if (m_library) FT_Done_FreeType(m_library);
}

std::string FontAtlas::familyName(FontFace face) const {
    const FT_Face f = m_faces[static_cast<int>(face)];
    return f && f->family_name ? f->family_name : "";
}

std::string FontAtlas::styleName(FontFace face) const {
    const FT_Face f = m_faces[static_cast<int>(face)];
    return f && f->style_name ? f->style_name : "";
}

// Rounds a requested size to one the atlas will render, which limits how many versions of a glyph
// are stored. Up to 48 px every whole size is kept; above that, sizes go to multiples of 4, so 49
// becomes 48 and 50 becomes 52.
int FontAtlas::sizeBucket(float sizePx) {
    int px = static_cast<int>(std::lround(std::clamp(sizePx, 4.0f, 256.0f)));
    if (px > 48) px = (px + 2) / 4 * 4;
    return px;
}

// Returns the face set to bucketPx. The setting lasts only until a call with another size, so
// callers fetch the face anew each time.
FT_FaceRec_* FontAtlas::faceAt(FontFace face, int bucketPx) {
    const int i = static_cast<int>(face);
    if (m_currentSize[i] != bucketPx) {
        FT_Set_Pixel_Sizes(m_faces[i], 0, static_cast<FT_UInt>(bucketPx));
        // The bold slot may share the regular face: keep both records in step.
        for (int j = 0; j < 2; ++j) {
            // If only one record of a shared face were updated, the other slot would still claim
            // the old size and skip a resize it needs. HarfBuzz must also be told, because it
            // keeps its own scale from the face.
            if (m_faces[j] != m_faces[i]) continue;
            m_currentSize[j] = bucketPx;
            hb_ft_font_changed(m_hbFonts[j]);
        }
    }
    return m_faces[i];
}

// Sets the size first, because the advances come from the face's current size. Positions arrive in
// 1/64 px, so an advance of 640 is 10 px. Each cluster is a byte offset into utf8, which ties a
// glyph back to its text.
std::vector<ShapedGlyph> FontAtlas::shape(FontFace face, int bucketPx, std::string_view utf8) {
    faceAt(face, bucketPx);
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf8(buf, utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
    // Japanese forms for shared Han characters, whatever script the run starts with.
    hb_buffer_set_language(buf, hb_language_from_string("ja", -1));
    // This fills in only what is still unset, such as script and direction, and keeps the language
    // chosen above.
    hb_buffer_guess_segment_properties(buf);
    hb_shape(m_hbFonts[static_cast<int>(face)], buf, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    std::vector<ShapedGlyph> out(count);
    for (unsigned int g = 0; g < count; ++g) {
        // After shaping, codepoint holds a glyph index of the font, no longer a character.
        out[g].glyphIndex = info[g].codepoint;
        out[g].cluster = info[g].cluster;
        out[g].xAdvancePx = static_cast<float>(pos[g].x_advance) / 64.0f;
        out[g].xOffsetPx = static_cast<float>(pos[g].x_offset) / 64.0f;
        out[g].yOffsetPx = static_cast<float>(pos[g].y_offset) / 64.0f;
    }
    // info and pos point into the buffer, so it may go only after the copy.
    hb_buffer_destroy(buf);
    return out;
}

FontMetrics FontAtlas::metrics(FontFace face, int bucketPx) {
    FT_Face f = faceAt(face, bucketPx);
    const FT_Size_Metrics& m = f->size->metrics;
    return {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.descender) / 64.0f,
            static_cast<float>(m.height) / 64.0f};
}

// Reserves room in the last page, left to right on shelves as high as their tallest glyph. On a
// fresh page a glyph 10 px wide gets x = 1 and the next one x = 12. Returns false only for a glyph
// too large for an empty page; the check up front keeps such glyphs from adding useless pages.
bool FontAtlas::allocate(int w, int h, int& page, int& x, int& y) {
    if (w + kPadPx > kPageSizePx || h + kPadPx > kPageSizePx) return false;
    auto fits = [&](Page& p) {
        if (p.shelfX + w + kPadPx > kPageSizePx) { // next shelf
            p.shelfY += p.shelfH;
            p.shelfX = 0;
            p.shelfH = 0;
        }
        if (p.shelfY + h + kPadPx > kPageSizePx) return false;
        x = p.shelfX + kPadPx;
        y = p.shelfY + kPadPx;
        p.shelfX += w + kPadPx;
        p.shelfH = std::max(p.shelfH, h + kPadPx);
        return true;
    };
    if (m_pages.empty() || !fits(m_pages.back())) {
        // A full page is never repacked: glyphs keep their place for cached layouts.
        m_pages.push_back(Page{});
        if (!fits(m_pages.back())) return false;
    }
    page = static_cast<int>(m_pages.size()) - 1;
    return true;
}

const AtlasGlyph* FontAtlas::glyph(FontFace face, std::uint32_t glyphIndex, int bucketPx) {
    // Face, size and glyph index occupy separate bit ranges, so different combinations cannot
    // share a key.
    const std::uint64_t key =
        (static_cast<std::uint64_t>(face) << 56) | (static_cast<std::uint64_t>(bucketPx) << 32) | glyphIndex;
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return &it->second;
    FT_Face f = faceAt(face, bucketPx);
    // Failures are not cached: a glyph that cannot be loaded or rendered is tried again on the
    // next call.
    if (FT_Load_Glyph(f, glyphIndex, FT_LOAD_DEFAULT) != 0) return nullptr;
    // Emboldening has to happen between loading and rendering, while the glyph is still an
    // outline; glyphs stored as bitmaps stay as they are. The strength is in 1/64 px: at 48 px it
    // is 128, or 2 px.
    if (face == FontFace::Bold && !hasBoldFace() && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        // No bold file installed: thicken the regular outline instead (about 1/24 em).
        FT_Outline_Embolden(&f->glyph->outline, static_cast<FT_Pos>(bucketPx * 64 / 24));
    }
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
    const FT_Bitmap& bm = f->glyph->bitmap;
    AtlasGlyph g;
    g.bearingX = f->glyph->bitmap_left;
    g.bearingY = f->glyph->bitmap_top;
    g.w = static_cast<int>(bm.width);
    g.h = static_cast<int>(bm.rows);
    // Blank glyphs such as a space have no pixels, so they take no room and get page -1, as do
    // glyphs too large for a page. They are cached all the same.
    if (g.w > 0 && g.h > 0 && allocate(g.w, g.h, g.page, g.x, g.y)) {
        GlyphBitmap& out = m_newGlyphs.emplace_back(GlyphBitmap{g.page, g.x, g.y, g.w, g.h, {}});
        out.alpha.resize(static_cast<std::size_t>(g.w) * static_cast<std::size_t>(g.h));
        // Rows are copied one at a time because the bitmap's pitch may exceed its width, while
        // alpha is packed tightly. The copy is needed since the next glyph loaded reuses
        // FreeType's bitmap.
        for (int row = 0; row < g.h; ++row) {
            const unsigned char* src = bm.buffer + row * bm.pitch;
            std::copy(src, src + g.w, out.alpha.begin() + static_cast<std::ptrdiff_t>(row) * g.w);
        }
    } else {
        g.page = -1;
    }
    return &m_glyphs.emplace(key, g).first->second;
}

} // namespace backend
