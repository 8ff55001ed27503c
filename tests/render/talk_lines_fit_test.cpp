// Every line the school's people say fits the talk panel's label at its font size, in both
// languages, with every character in the font (the panel has no wrapping of its own).
#include <gtest/gtest.h>

#include "backend/font_atlas.h"
#include "backend/text_renderer.h"
#include "content/game_ui/game_ui.h"
#include "game/world/Manager_NPC_Talking.h"

namespace {

using Velmora::content::kTalkLineFontPx;
using Velmora::content::kTalkLineHeightPx;
using Velmora::content::kTalkLineWidthPx;

TEST(TalkLinesFitTest, EveryLineFitsThePanelInBothLanguages) {
    auto atlas = backend::FontAtlas::create();
    ASSERT_NE(atlas, nullptr);
    backend::TextRenderer text(*atlas);
    const Velmora::Manager_NPC_Talking tables;
    ASSERT_EQ(tables.Talkers().size(), 13u);
    for (const auto& talker : tables.Talkers())
        for (const auto& row : *talker.table)
            for (int column : {0, 1}) {
                engine::UiTextCmd cmd;
                cmd.maxPx = {kTalkLineWidthPx, kTalkLineHeightPx};
                cmd.richText = row[static_cast<std::size_t>(column)];
                cmd.fontSizePx = kTalkLineFontPx;
                const backend::TextLayout layout = text.layout(cmd);
                SCOPED_TRACE(talker.objectName + std::string(": ") + cmd.richText);
                EXPECT_LE(layout.sizePx.x, kTalkLineWidthPx);
                EXPECT_LE(layout.sizePx.y, kTalkLineHeightPx);
                EXPECT_TRUE(layout.missing.empty());
            }
}

} // namespace
