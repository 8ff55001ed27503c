/*
 * Checks how label markup becomes lines of styled spans. Each table entry pairs a markup string
 * with the spans expected for every line; the parameterised test parses it from one white, 32 px,
 * non-bold base style and compares line by line, printing the whole parse result on a mismatch.
 * Two separate tests cover what that opaque base style cannot show: how a colour tag treats the
 * label's own alpha, and which colour strings are accepted at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/rich_text.h"

namespace {

using backend::RichLine;
using backend::RichSpan;
using backend::RichStyle;
using backend::RichText;

// Components of exactly 0 and 1 let the spans be compared for equality without a tolerance.
const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kBlue{0, 0, 1, 1};
// Differs from the 48 and 20 used in the size tags, so a tag that was ignored or never closed
// shows up.
constexpr float kBase = 32.0f;

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The outer vector has one entry per line, and an empty inner one stands for a blank
// line.
struct RichCase {
    std::string name;
    std::string markup;
    std::vector<std::vector<RichSpan>> lines;
};

// Writes each line in square brackets and each span in braces with text, r,g,b,a, size and a
// trailing b for bold, so a failure shows where the spans were split.
std::string describe(const std::vector<RichLine>& lines) {
    std::string out;
    for (const RichLine& l : lines) {
        out += "[";
        for (const RichSpan& s : l.spans)
            out += "{'" + s.text + "' " + std::to_string(s.color.r) + "," + std::to_string(s.color.g) + "," +
                   std::to_string(s.color.b) + "," + std::to_string(s.color.a) + " " +
                   std::to_string(s.sizePx) + (s.bold ? " b" : "") + "}";
        out += "]";
    }
    return out;
}

class RichTextParseTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextParseTest, ProducesStyledLines) {
    const RichCase& c = GetParam();
    const std::vector<RichLine> lines = RichText::parse(c.markup, RichStyle{kWhite, kBase, false});
    std::vector<RichLine> expected;
    for (const auto& spans : c.lines)
        expected.push_back({spans});
    // Has to be fatal: the loop below uses the index of the parsed lines to read the expected
    // ones.
    ASSERT_EQ(lines.size(), expected.size()) << describe(lines);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].spans, expected[i].spans) << describe(lines);
}

// Closing a tag gives back only its own property. In the overlapping case "b" is white again but
// still 20 px, and only "c" returns to 32 px. Tags that are unknown, malformed or closed without
// being opened stay in the text and do not split the span. The alpha digits 80 are hexadecimal,
// hence 128 / 255.
INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextParseTest,
    ::testing::Values(
        RichCase{"Plain", "Hello", {{{"Hello", kWhite, kBase, false}}}},
        RichCase{"Japanese", "教習所へようこそ", {{{"教習所へようこそ", kWhite, kBase, false}}}},
        RichCase{"Newlines", "a\n\nb", {{{"a", kWhite, kBase, false}}, {}, {{"b", kWhite, kBase, false}}}},
        RichCase{"HexColour",
                 "<color=#FF0000>red</color> x",
                 {{{"red", kRed, kBase, false}, {" x", kWhite, kBase, false}}}},
        RichCase{"NamedColourAnyCase", "<color=Blue>b</color>", {{{"b", kBlue, kBase, false}}}},
        RichCase{"QuotedColour", "<color=\"#0000ff\">b</color>", {{{"b", kBlue, kBase, false}}}},
        RichCase{"HexWithAlpha", "<color=#FF000080>r", {{{"r", {1, 0, 0, 128.0f / 255.0f}, kBase, false}}}},
        RichCase{"Size", "<size=48>big</size>n", {{{"big", kWhite, 48, false}, {"n", kWhite, kBase, false}}}},
        RichCase{
            "Bold", "<b>bold</b> not", {{{"bold", kWhite, kBase, true}, {" not", kWhite, kBase, false}}}},
        RichCase{"Nested",
                 "<b><color=#0000FF>x</color>y</b>z",
                 {{{"x", kBlue, kBase, true}, {"y", kWhite, kBase, true}, {"z", kWhite, kBase, false}}}},
        RichCase{"OverlappingTagsRestoreOnlyTheirOwnProperty",
                 "<color=red><size=20>a</color>b</size>c",
                 {{{"a", kRed, 20, false}, {"b", kWhite, 20, false}, {"c", kWhite, kBase, false}}}},
        RichCase{"StyleCarriesAcrossLines",
                 "<color=red>a\nb</color>c",
                 {{{"a", kRed, kBase, false}}, {{"b", kRed, kBase, false}, {"c", kWhite, kBase, false}}}},
        RichCase{"UnclosedTagLastsToTheEnd", "<b>x", {{{"x", kWhite, kBase, true}}}},
        RichCase{"UnknownTagStaysLiteral", "<i>x</i>", {{{"<i>x</i>", kWhite, kBase, false}}}},
        RichCase{"BadColourStaysLiteral", "<color=#GG0000>x", {{{"<color=#GG0000>x", kWhite, kBase, false}}}},
        RichCase{"BadSizeStaysLiteral",
                 "<size=-4>x<size=abc>",
                 {{{"<size=-4>x<size=abc>", kWhite, kBase, false}}}},
        RichCase{"StrayCloseStaysLiteral", "a</b>", {{{"a</b>", kWhite, kBase, false}}}},
        RichCase{"LessThanWithoutTag", "1 < 2", {{{"1 < 2", kWhite, kBase, false}}}}),
    [](const auto& info) { return info.param.name; });

TEST(RichTextTest, ColourTagsKeepTheLabelsFade) {
    // Six hex digits carry no alpha, so the red span must keep the 0.5 of the base style;
    // otherwise coloured words would stay solid while the rest of a label fades.
    const auto lines = RichText::parse("<color=#FF0000>r</color>w", RichStyle{{1, 1, 1, 0.5f}, kBase, false});
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].spans.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].spans[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(lines[0].spans[1].color.a, 0.5f);
}

TEST(RichTextTest, ParseColorAcceptsHexAndNamesOnly) {
    glm::vec4 c;
    EXPECT_TRUE(RichText::parseColor("#102030", c));
    // Hex 20 is 32, and the scale is 255 because FF has to give 1.
    EXPECT_NEAR(c.g, 32.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_TRUE(RichText::parseColor("yellow", c));
    // Five and seven digits are refused, not padded or cut to the six or eight that are accepted.
    EXPECT_FALSE(RichText::parseColor("#12345", c));
    EXPECT_FALSE(RichText::parseColor("#1234567", c));
    EXPECT_FALSE(RichText::parseColor("", c));
    EXPECT_FALSE(RichText::parseColor("chartreuse-ish", c));
}

} // namespace
