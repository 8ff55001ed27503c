#include "game/driving/Controller_UI_ControlChoice.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/driving/DriveMode.h"
#include "game/scenes/Scene_Game.h"
#include "kit/controls/touch_controls.h"

namespace Velmora {

namespace {

// "ControlDriveModeChosen" (SaveKeys): 0 while the question waits, 1 once answered. Missing
// means a store from before the question, whose mode was set another way: nothing to ask.
constexpr int kWaiting = 0, kAnswered = 1;

// The stick counts as pushed past this, and as back in the middle below the second.
constexpr float kStickPush = 0.6f, kStickRest = 0.3f;

} // namespace

void Controller_UI_ControlChoice::NoteFreshInstall() {
    if (!SaveData::Exists(SaveKeys::ControlDriveModeChosen)) SaveData::Save(SaveKeys::ControlDriveModeChosen, kWaiting);
}

bool Controller_UI_ControlChoice::IsPending() {
    return SaveData::Load(SaveKeys::ControlDriveModeChosen) == std::optional<int>(kWaiting);
}

bool Controller_UI_ControlChoice::IsShown() const {
    const Scene_Game* game = Scene_Game::TryInstance();
    return m_opened && game && game->UI_ControlChoice && game->UI_ControlChoice->activeInHierarchy();
}

int Controller_UI_ControlChoice::FocusedMode() const {
    const engine::UiButton* focused = engine().ui().focused();
    for (std::size_t m = 0; m < Tiles.size(); ++m)
        if (focused && Tiles[m].button == focused) return static_cast<int>(m);
    return -1;
}

engine::GameObject* Controller_UI_ControlChoice::TileOf(int mode) const {
    if (mode < 0 || mode >= static_cast<int>(Tiles.size()) || !Tiles[static_cast<std::size_t>(mode)].button)
        return nullptr;
    return &Tiles[static_cast<std::size_t>(mode)].button->gameObject();
}

engine::GameObject* Controller_UI_ControlChoice::OfferedTile() const {
    if (engine::GameObject* focused = TileOf(FocusedMode())) return focused;
    const Scene_Game* game = Scene_Game::TryInstance();
    return TileOf(DriveModeOf(game ? game->ControlDriveMode : 1).stored());
}

void Controller_UI_ControlChoice::FillTexts() {
    const bool ja = Manager_Game::IsJapanese();
    if (Title_Txt) Title_Txt->setText(ja ? "運転の操作を選んでください" : "Choose your driving controls");
    if (Note_Txt)
        Note_Txt->setText(ja ? "タップ・クリック、または ← → と Enter で選択。\nあとから ポーズ → 設定 で変えられます。"
                             : "Tap or click one, or use ← → and Enter.\nYou can change it later in Pause → Settings.");
    for (const DriveModeInfo& mode : DriveModes()) {
        const auto m = static_cast<std::size_t>(mode.stored());
        if (m < Tiles.size() && Tiles[m].label) Tiles[m].label->setText(ja ? mode.labelJa : mode.labelEn);
    }
}

void Controller_UI_ControlChoice::Open() {
    Scene_Game* game = Scene_Game::Instance();
    if (!game) return;
    m_opened = true;
    FillTexts();
    game->SetControlChoice(true);
    // The mode a fresh install would drive with is where the keys start.
    if (engine::GameObject* tile = TileOf(DriveModeOf(game->ControlDriveMode).stored()))
        engine().ui().setFocus(tile->getComponent<engine::UiButton>());
    engine::Log::info("Control choice: shown");
}

void Controller_UI_ControlChoice::MoveFocus(int step) {
    const int n = static_cast<int>(Tiles.size());
    if (n == 0) return;
    const int from = FocusedMode();
    const int to = from < 0 ? (step > 0 ? 0 : n - 1) : (from + step + n) % n;
    if (engine::GameObject* tile = TileOf(to)) engine().ui().setFocus(tile->getComponent<engine::UiButton>());
}

void Controller_UI_ControlChoice::Choose(int mode) {
    Scene_Game* game = Scene_Game::Instance();
    if (!IsShown() || !game || !TileOf(mode)) return;
    SaveData::Save(SaveKeys::ControlDriveModeChosen, kAnswered);
    game->SetControlDriveMode(mode);
    SaveData::Analytics().logEvent("FirstStart_ControlDriveMode",
                                   {{"Type", std::string("Button")}, {"ControlDriveMode", mode}});
    engine::Log::info("Control choice: mode " + std::to_string(mode));
    game->SetControlChoice(false);
    engine().ui().setFocus(nullptr);
}

void Controller_UI_ControlChoice::update() {
    if (!m_opened) {
        const Scene_Game* game = Scene_Game::TryInstance();
        const Manager_Game* gm = Manager_Game::Instance();
        // Asked once the school is on screen, never over an ad or another screen.
        const bool covered = game && game->UI_FirstBlinder && game->UI_FirstBlinder->activeInHierarchy();
        if (game && gm && !covered && !gm->isPause && !gm->isOnAdBoard && IsPending()) Open();
        return;
    }
    if (!IsShown()) return;
    // The stick and the arrow or A/D keys move along the row (the d-pad and Tab do so through
    // the screen's own focus); Enter or [A] picks.
    const kit::TouchControls* controls = engine().system<kit::TouchControls>();
    const float x = controls ? controls->stick("Move").x : 0.0f;
    const int side = x > kStickPush ? 1 : x < -kStickPush ? -1 : 0;
    if (side != 0 && m_stickSide == 0) MoveFocus(side);
    if (side != 0) m_stickSide = side;
    else if (std::abs(x) < kStickRest) m_stickSide = 0;
    for (const Tile& t : Tiles)
        if (t.background) t.background->color = t.button && engine().ui().focused() == t.button ? FocusColor : TileColor;
}

} // namespace Velmora
