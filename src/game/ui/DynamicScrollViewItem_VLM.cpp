/*
 * Fills one list row from the table the pause menu currently shows. onUpdateItem() fetches that
 * table anew for each index, so the row keeps no data of its own, and it leaves the widgets as
 * they were when the menu, the index or the row's columns don't fit.
 */
#include "game/ui/DynamicScrollViewItem_VLM.h"

#include <cstdlib>
#include <string>

#include "engine/ui/ui_text.h"
#include "game/core/Manager_Game.h"
#include "game/core/ProgressTable.h"
#include "game/ui/Controller_UI_Pause.h"

namespace Velmora {

DynamicScrollViewItem_VLM::DynamicScrollViewItem_VLM()
    : colors{glm::vec4(1.0f, 0.96f, 1.0f, 1.0f), glm::vec4(1.0f, 0.96f, 0.96f, 1.0f)} {}

std::string DynamicScrollViewItem_VLM::OneLine(const std::string& name) {
    std::string out;
    bool pendingSpace = false;
    for (const char c : name) {
        if (c == '\n' || c == ' ') {
            // A space is only remembered here and written before the next visible character, so
            // leading and trailing ones vanish: " A \n B " becomes "A B".
            pendingSpace = pendingSpace || !out.empty();
            continue;
        }
        if (pendingSpace) out += ' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

void DynamicScrollViewItem_VLM::onUpdateItem(int index) {
    const Controller_UI_Pause* pause = Controller_UI_Pause::Instance();
    const kit::StringGrid* table = pause ? pause->ShownTable() : nullptr;
    if (!table || index < 0 || index >= static_cast<int>(table->size())) return;
    const std::vector<std::string>& row = (*table)[static_cast<std::size_t>(index)];
    if (row.size() < ProgressTable::ColumnCount) return;
    const bool japanese = Manager_Game::IsJapanese();
    if (title) title->setText(OneLine(row[japanese ? ProgressTable::NameJa : ProgressTable::NameEn]));
    if (reward) reward->setText("+" + row[ProgressTable::Reward]);
    // Even indexes take the first colour and odd ones the second.
    if (background) background->color = colors[static_cast<std::size_t>(std::abs(index) % 2)];
    const bool done = row[ProgressTable::Done] != ProgressTable::kNotDone;
    const bool missions = pause->ListNum != 0;
    // ListNum 0 uses the orange pair, any other list the sky-blue one.
    if (CheckBox) CheckBox->setSprite(missions ? (done ? pSkyBlue_1 : pSkyBlue_0) : (done ? pOrange_1 : pOrange_0));
}

} // namespace Velmora
