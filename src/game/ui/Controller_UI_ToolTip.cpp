/*
 * Shows one line of button hints or notices, chosen by a numeric ID from tables built in the
 * constructor. Show() first obeys the hint setting, then turns the ID into a row of ToolTipList,
 * lets a row for the current control layout replace it, and writes the text in the player's
 * language. SetDisplay() applies a changed setting to the panel without touching the text.
 */
#include "game/ui/Controller_UI_ToolTip.h"

#include <charconv>

#include "engine/core/game_object.h"
#include "engine/ui/ui_text.h"
#include "game/core/Manager_Game.h"
#include "game/scenes/Scene_Game.h"

namespace Velmora {

namespace {

// Hints are on unless the game scene says 0; without one the preference default (on) holds.
bool hintsOn() {
    const Scene_Game* game = Scene_Game::TryInstance();
    return !game || game->TipsDisplay != 0;
}

bool bigButtons() {
    const Scene_Game* game = Scene_Game::TryInstance();
    return game && game->DrivesByBigButtons();
}

} // namespace

// Show() uses the ID as a position in ToolTipList, so row "005" must stay the sixth entry; a new
// row belongs at the end with the next number. The two override lists are searched by ID instead,
// so their order is free.
Controller_UI_ToolTip::Controller_UI_ToolTip()
    : ToolTipList{
          {"000", "[X] ジャンプ, [Y] 乗る, [A] 話す", "[X] Jump, [Y] Ride, [A] Talk", "中国語"},
          {"001", "[X] ジャンプ, [Y] 降りる, [A] ブレーキ/バック, [B]アクセル",
           "[X] Jump, [Y] Get out, [A] Break/Reverse, [B]throttle", "中国語"},
          {"002", "教習の受け付けが必要です。", "Reception is required.", "中国語"},
          {"003", "メダルの記録がありません。", "No medal data.", "中国語"},
          {"004", "メダルが足りません。", "Not enough medals.", "中国語"},
          {"005", "教習車に乗るには受付をしてください。[X] ジャンプ, [A] 話す",
           "Go to the reception to ride the training car.[X] Jump, [A] Talk", "中国語"},
          {"006", "教習車に乗ってください。車の近くで[Y]を押す。",
           "Ride the training car. Press[Y] near by the car", "中国語"},
      },
      PadButtonsList{
          {"001", "[Y] 降りる, [A] ブレーキ/バック, [B]アクセル", "[Y] Get out, [A] Break/Reverse, [B]throttle",
           "中国語"},
      },
      BigButtonsList{
          {"001", "[Y] 降りる, [◀ 左] [▶ 右] ハンドル, [ブレーキ バック] 止まる/下がる, [アクセル] 進む",
           "[Y] Get out, [◀ LEFT] [▶ RIGHT] Steer, [BRAKE REVERSE] Stop/Back up, [GO] Drive", "中国語"},
      } {}

void Controller_UI_ToolTip::awake() {
    SetInstance(this);
}

void Controller_UI_ToolTip::Show(const std::string& ID) {
    if (!ToolTip) return;
    if (!hintsOn()) {
        // The text stays, so switching hints back on shows the last one.
        if (ToolTip->activeSelf()) ToolTip->setActive(false);
        return;
    }
    if (!ToolTip->activeSelf()) ToolTip->setActive(true);
    int n = -1;
    // The whole ID must be a number: "005" gives 5, while an empty ID or "5a" is refused. The
    // minus sign is accepted by from_chars, hence the test for n < 0. A refused ID leaves the
    // previous text on the panel, which is already shown by now.
    const auto [end, ec] = std::from_chars(ID.data(), ID.data() + ID.size(), n);
    if (ec != std::errc() || end != ID.data() + ID.size() || n < 0 ||
        n >= static_cast<int>(ToolTipList.size()))
        return;
    const std::vector<std::string>* row = &ToolTipList[static_cast<std::size_t>(n)];
    // Only "001" has a replacement in either list; other IDs keep their ToolTipList row.
    for (const std::vector<std::string>& own : bigButtons() ? BigButtonsList : PadButtonsList)
        if (own[0] == (*row)[0]) row = &own;
    const bool japanese = Manager_Game::IsDeviceLanguage() == "Japanese";
    if (ToolTip_txt) ToolTip_txt->setText((*row)[japanese ? 1 : 2]);
}

void Controller_UI_ToolTip::SetDisplay() {
    if (ToolTip) ToolTip->setActive(hintsOn());
}

void Controller_UI_ToolTip::Close() {}

} // namespace Velmora
