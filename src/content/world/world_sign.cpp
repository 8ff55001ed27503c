/*
 * Turns short texts into small boxes and assembles signboards from them. makeSign splits the
 * English text into one or two lines, looks up the Japanese glyphs, sizes the board from the
 * widest line, then merges posts, board, rim and lettering into one mesh on a new game object.
 * Both glyph tables are cell bitmaps: each lit cell becomes one box, and lettering and board
 * margins are multiples of pixelM. Merge items hold pointers to their source meshes, so those
 * meshes must live until the merge call is done.
 */
#include "content/world/world_sign.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/world/world_plan.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"

namespace Velmora::content::world {

namespace {

// 5 × 7 glyphs, top row first, '#' lit.
struct Glyph {
    // Letters are stored in upper case because glyphOf folds its argument before comparing; a
    // lower-case entry would never match.
    char c;
    std::array<const char*, 7> rows;
};

constexpr Glyph kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", "     ", "  #  "}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {'>', {"#    ", " #   ", "  #  ", "   # ", "  #  ", " #   ", "#    "}},
    {'<', {"    #", "   # ", "  #  ", " #   ", "  #  ", "   # ", "    #"}},
};

// Returns null for a character outside the table, the space among them; blockText then leaves that
// cell blank but still advances.
const Glyph* glyphOf(char c) {
    // toupper is undefined for negative values other than EOF, which bytes of UTF-8 text can be
    // where char is signed, hence the cast.
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs)
        if (g.c == u) return &g;
    return nullptr;
}

// Five columns of glyph and one blank column before the next letter.
constexpr int kAdvanceCells = 6;

// The few Japanese characters signs need, 9 × 9 cells. A sign whose Japanese text is all
// drawable carries it as a line of its own above the English.
struct Kanji {
    // Must not be empty: kanjiOf advances by this length and would otherwise never finish.
    std::string_view utf8;
    std::array<const char*, 9> rows;
};

constexpr Kanji kKanji[] = {
    {"受", {" ####### ", " #  #  # ", "  # # #  ", "#########", "#       #", " ####### ", "  #   #  ", "   # #   ",
           " ##   ## "}},
    {"付", {"  #   #  ", " #    #  ", " # ######", "##    #  ", " # #  #  ", " #  # #  ", " #    #  ", " #    #  ",
           " #  ###  "}},
};
// Nine columns of glyph and one blank, the same spacing rule as for the letters.
constexpr int kKanjiCells = 9, kKanjiAdvanceCells = 10;

// The glyphs of `text`, or none when any character has no glyph.
std::vector<const Kanji*> kanjiOf(std::string_view text) {
    std::vector<const Kanji*> out;
    while (!text.empty()) {
        const Kanji* found = nullptr;
        // substr clamps to what is left, so a tail shorter than an entry compares unequal instead
        // of being read past its end.
        for (const Kanji& k : kKanji)
            if (text.substr(0, k.utf8.size()) == k.utf8) found = &k;
        if (!found) return {};
        out.push_back(found);
        // Removes the whole byte sequence of the character, so the next round starts on a
        // character boundary.
        text.remove_prefix(found->utf8.size());
    }
    return out;
}

// Lays glyphs out as blockText does, on the wider grid. Two glyphs span 2 * 10 - 1 = 19 cells, so
// with pixelM 0.1 the left edge is at -0.95. Row 4 of 0..8 lies on y = 0.
engine::MeshData kanjiText(const std::vector<const Kanji*>& glyphs, float pixelM) {
    const engine::MeshData cell = engine::MeshBuilder::box(glm::vec3(pixelM, pixelM, pixelM * 0.5f));
    std::vector<engine::MeshMergeItem> items;
    const float left = -(static_cast<float>(glyphs.size()) * kKanjiAdvanceCells - 1.0f) * pixelM * 0.5f;
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        for (int r = 0; r < kKanjiCells; ++r)
            for (int c = 0; c < kKanjiCells; ++c) {
                if (glyphs[i]->rows[r][c] != '#') continue;
                const glm::vec3 p{left + (static_cast<float>(i) * kKanjiAdvanceCells + c + 0.5f) * pixelM,
                                  (4.0f - static_cast<float>(r)) * pixelM, -pixelM * 0.25f};
                items.push_back({&cell, glm::translate(glm::mat4(1.0f), p), glm::vec4(1.0f)});
            }
    return engine::MeshBuilder::merge(items);
}

} // namespace

// Each byte takes six cells, with or without a glyph, less the gap after the last one: "AB" at
// pixelM 0.1 is 2 * 6 - 1 = 11 cells, or 1.1 m.
float blockTextWidthM(std::string_view text, float pixelM) {
    // The formula would give minus one cell for an empty text.
    if (text.empty()) return 0.0f;
    return (static_cast<float>(text.size()) * kAdvanceCells - 1.0f) * pixelM;
}

engine::MeshData blockText(std::string_view text, float pixelM) {
    const engine::MeshData cell = engine::MeshBuilder::box(glm::vec3(pixelM, pixelM, pixelM * 0.5f));
    std::vector<engine::MeshMergeItem> items;
    // Half the width to the left of the origin, which centres the line: -0.55 for "AB" at pixelM
    // 0.1.
    const float left = -blockTextWidthM(text, pixelM) * 0.5f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = glyphOf(text[i]);
        if (!g) continue;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c) {
                if (g->rows[r][c] != '#') continue;
                // The 0.5 moves from a cell's edge to its centre. Row 3 of 0..6 lies on y = 0, and
                // the half-pixel depth centred at a quarter pixel puts the back of the letters on
                // z = 0, the plane of the board's face.
                const glm::vec3 p{left + (static_cast<float>(i) * kAdvanceCells + c + 0.5f) * pixelM,
                                  (3.0f - static_cast<float>(r)) * pixelM, -pixelM * 0.25f};
                items.push_back({&cell, glm::translate(glm::mat4(1.0f), p), glm::vec4(1.0f)});
            }
    }
    return engine::MeshBuilder::merge(items);
}

engine::GameObject& makeSign(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                             std::string_view textJa, std::string_view textEn, glm::vec3 baseWS, float yawDeg,
                             glm::vec4 boardColor, float pixelM, float boardBottomM) {
    // Long names go on two lines, split at the space nearest the middle.
    std::vector<std::string_view> lines{textEn};
    // Spaces are weighed by their distance from the middle index, and a tie keeps the earlier one.
    // "NORTH HARBOR EXIT" has 17 characters and middle 8; its spaces at 5 and 12 are 3 and 4 away,
    // so it splits into "NORTH" and "HARBOR EXIT". The casts to int keep the differences from
    // wrapping as unsigned.
    if (textEn.size() > 12) {
        std::size_t best = std::string_view::npos;
        for (std::size_t i = 0; i < textEn.size(); ++i)
            if (textEn[i] == ' ' &&
                (best == std::string_view::npos ||
                 std::abs(static_cast<int>(i) - static_cast<int>(textEn.size() / 2)) <
                     std::abs(static_cast<int>(best) - static_cast<int>(textEn.size() / 2))))
                best = i;
        // The space itself is dropped. A long text without a space stays on one line and simply
        // widens the board.
        if (best != std::string_view::npos) lines = {textEn.substr(0, best), textEn.substr(best + 1)};
    }
    const std::vector<const Kanji*> kanji = kanjiOf(textJa);
    // Nine rows of glyph plus three cells of spacing; zero without drawable Japanese, so the board
    // closes up around the English.
    const float kanjiLineH = kanji.empty() ? 0.0f : (kKanjiCells + 3.0f) * pixelM;
    float textW = kanji.empty() ? 0.0f : (static_cast<float>(kanji.size()) * kKanjiAdvanceCells - 1.0f) * pixelM;
    for (std::string_view l : lines)
        textW = std::max(textW, blockTextWidthM(l, pixelM));
    // Seven rows of letter plus two cells between lines.
    const float lineH = 9.0f * pixelM;
    // Leaves four cells of margin on either side of the widest line. One English line alone at
    // pixelM 0.1 gives a height of 0.9 + 0.3 = 1.2 m; a Japanese line adds another 1.2 m.
    const float boardW = textW + 8.0f * pixelM,
                boardH = lineH * static_cast<float>(lines.size()) + kanjiLineH + 3.0f * pixelM;
    const float boardBottom = boardBottomM, boardMid = boardBottom + boardH * 0.5f;

    const engine::MeshData box = engine::MeshBuilder::box(glm::vec3(1.0f));
    std::vector<engine::MeshData> texts;
    texts.reserve(lines.size());
    for (std::string_view l : lines)
        texts.push_back(blockText(l, pixelM));
    const glm::vec4 post{0.55f, 0.57f, 0.60f, 1}, white{0.98f, 0.98f, 0.96f, 1};
    std::vector<engine::MeshMergeItem> items;
    // Scales the unit box first and then moves it, so p is the centre and s the full size in
    // metres.
    auto at = [](glm::vec3 p, glm::vec3 s) { return glm::scale(glm::translate(glm::mat4(1.0f), p), s); };
    // The posts run from the ground at y = 0 to the board's top edge, 0.3 m in from its sides.
    // Their front is at z = 0.03, behind the board's face.
    for (float side : {-1.0f, 1.0f})
        items.push_back({&box,
                         at({side * (boardW * 0.5f - 0.3f), (boardBottom + boardH) * 0.5f, 0.1f},
                            {0.14f, boardBottom + boardH, 0.14f}),
                         post});
    items.push_back({&box, at({0, boardMid, 0.06f}, {boardW, boardH, 0.12f}), boardColor});
    // A slightly larger white box whose front lies 0.02 m behind the board's face, so only a 0.06
    // m rim shows around it.
    items.push_back({&box, at({0, boardMid, 0.07f}, {boardW + 0.12f, boardH + 0.12f, 0.1f}), white});
    // The English lines fill the board below the Japanese one.
    const float englishMid = boardMid - kanjiLineH * 0.5f;
    // Spreads the lines evenly about englishMid, the first on top: two lines sit at +0.5 and -0.5
    // lineH, a single one at 0. texts must not grow from here on, since items point into it.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const float y =
            englishMid + lineH * ((static_cast<float>(texts.size()) - 1.0f) * 0.5f - static_cast<float>(i));
        items.push_back({&texts[i], glm::translate(glm::mat4(1.0f), {0, y, 0}), white});
    }
    // Kept at function scope because items may hold its address until the merge below.
    const engine::MeshData japanese = kanjiText(kanji, pixelM);
    // Centred in the strip at the board's top, then lowered by 1.5 cells, which leaves three cells
    // free above the glyphs.
    if (!kanji.empty())
        items.push_back(
            {&japanese, glm::translate(glm::mat4(1.0f), {0, boardMid + (boardH - kanjiLineH) * 0.5f - 1.5f * pixelM, 0}),
             white});
    engine::GameObject& go = scene.createObject(name, parent);
    go.setLayer(layers::kProps);
    go.transform().setPosition(baseWS);
    go.transform().setYawDeg(yawDeg);
    const engine::MeshId id = scene.addMesh(engine::MeshBuilder::merge(items), name, engine::CpuCopy::UntilUploaded);
    // The colours come from the merge items, so the material itself stays white.
    go.addComponent<engine::MeshRenderer>(id, engine::Material{glm::vec4(1.0f), 0.2f, false});
    // The component keeps both texts whole, even where the English was split or the Japanese could
    // not be drawn.
    auto& sign = go.addComponent<WorldSign>();
    sign.textJa = std::string(textJa);
    sign.textEn = std::string(textEn);
    return go;
}

} // namespace Velmora::content::world
