/*
 * Drives a yes/no dialog on one panel object. start() hides the panel, Show_GoHome() fills in the
 * texts and opens it, and then either Do_GoHome() acts and hides it or Close() only hides it. The
 * mission manager and the game scene are looked up when needed and skipped if absent, so the
 * dialog still opens and closes without them.
 */
#include "game/ui/Controller_UI_PopupAlert.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_text.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Manager_Game.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Manager_Mission.h"

namespace Velmora {

namespace {

void setText(engine::UiText* label, const char* text) {
    if (label) label->setText(text);
}

} // namespace

void Controller_UI_PopupAlert::awake() {
    SetInstance(this);
}

void Controller_UI_PopupAlert::start() {
    if (Popup_GoHome) Popup_GoHome->setActive(false);
    // Read once: a second accept asks the catalogue again, which ignores a done mission.
    const Manager_Mission* missions = Manager_Mission::Instance();
    // Without a mission manager this is false, which leaves Do_GoHome() free to report the mission
    // later.
    isMissionDone = missions && missions->CheckDoneMission("0012");
}

void Controller_UI_PopupAlert::Show_GoHome() {
    Manager_Sounds::PlayEffect(SoundEffect::Tap);
    if (Popup_GoHome) Popup_GoHome->setActive(true);
    if (Manager_Game::IsDeviceLanguage() == "Japanese") {
        setText(Popup_GoHome_txt, "本当にスタート地点へジャンプしますか？");
        setText(Accept_txt, "はい");
        setText(Cancel_txt, "いいえ");
    } else {
        setText(Popup_GoHome_txt, "Are you sure to jump\nto the starting point?");
        setText(Accept_txt, "Yes");
        setText(Cancel_txt, "No");
    }
}

void Controller_UI_PopupAlert::Do_GoHome() {
    if (!isMissionDone)
        if (Manager_Mission* missions = Manager_Mission::Instance()) missions->SetDoneMission("0012");
    if (Popup_GoHome) Popup_GoHome->setActive(false);
    if (Scene_Game* game = Scene_Game::Instance()) game->Reset_PlayerPos();
}

void Controller_UI_PopupAlert::Close() {
    if (Popup_GoHome) Popup_GoHome->setActive(false);
}

} // namespace Velmora
