/*
 * Builds the title screen from the saves in the current language, takes the character choice and
 * leaves for the game scene. awake shows the version and hides the loading panel; start then reads
 * the saves, which decide the captions, the reset button and the notice panel. A chosen character
 * is held in Manager_Game until onTap_Btn_Start stores it. The reset path runs from
 * Check_DeleteData_Start through Do_DeleteData_Start into that same method, so both kinds of start
 * share one load and one guard.
 */
#include "game/scenes/Scene_Start.h"

#include <charconv>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_text.h"
#include "game/audio_ads/Controller_AdMob.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/core/SaveNoticeText.h"
#include "game/scenes/Controller_Start_Car_Rotate.h"

namespace Velmora {

namespace {

constexpr const char* kRightsNotice = "© 2026 Velmora Studio";

void setText(engine::UiText* label, const char* text) {
    if (label) label->setText(text);
}

} // namespace

void Scene_Start::awake() {
    SetInstance(this);
    SaveData::Analytics().logLevelStart("Scene_Start");
    if (VerTxt) VerTxt->setText(std::string(kRightsNotice) + "  ver " + engine().app().version());
    if (UI_Loading) UI_Loading->setActive(false);
}

void Scene_Start::start() {
    // A stored player_pos is the whole test for a saved game. Without it the reset button is
    // hidden, its caption is left unfilled and the main button says Start instead of Continue.
    hasSavedGame = SaveData::Exists(SaveKeys::player_pos);
    if (Btn_Start_Reset) Btn_Start_Reset->setActive(hasSavedGame);

    const bool ja = Manager_Game::IsJapanese();
    setText(Explain_Txt, ja ? "キャラクターを選択して\nスタート！" : "Choose the character\nand press start!");
    if (hasSavedGame) {
        setText(Btn_Start_Continue_Txt, ja ? "続きをスタート" : "Continue");
        setText(Btn_Start_Reset_Txt, ja ? "リセットしてスタート" : "Reset and Start");
    } else {
        setText(Btn_Start_Continue_Txt, ja ? "スタート" : "Start");
    }
    setText(Explain_DeleteData_Txt,
            ja ? "本当に保存データを消してスタートしますか？" : "Are you sure to delete\nthe saved data and start?");
    setText(Btn_Yes_DeleteData_Txt, ja ? "はい" : "Yes");
    setText(Btn_No_DeleteData_Txt, ja ? "いいえ" : "No");

    ShowCharaButtons(SaveData::Load(SaveKeys::CharaID).value_or(0));

    const Manager_Game* game = Manager_Game::Instance();
    // An empty notice keeps the panel closed, and without a Manager_Game there is no list of
    // damaged saves to report, so the notice is empty then too.
    const std::string notice =
        game ? SaveNoticeText::Compose(game->damagedSaves, SaveData::Store().dataDir(), ja) : std::string();
    setText(SaveNotice_Txt, notice.c_str());
    setText(Btn_SaveNotice_OK_Txt, "OK");
    if (UI_SaveNotice) UI_SaveNotice->setActive(!notice.empty());

    if (Manager_Game* gm = Manager_Game::Instance()) gm->isGame = false;
    // The lambda captures nothing and looks the ad controller up when it runs, half a second
    // later, so it holds no pointer that could go stale in between.
    after(0.5f, [] {
        Manager_Sounds::PlayMusic(Music::Title);
        if (Controller_AdMob* ads = Controller_AdMob::Instance()) ads->ShowBanner();
    });
}

// Any id other than 0 lights Btn_1, so exactly one of the two buttons carries pON.
void Scene_Start::ShowCharaButtons(int charaId) {
    if (Btn_0) Btn_0->setSprite(charaId != 0 ? pOFF : pON);
    if (Btn_1) Btn_1->setSprite(charaId != 0 ? pON : pOFF);
}

void Scene_Start::onTap_Btn_Chara(engine::GameObject& btn) {
    Manager_Sounds::PlayEffect(SoundEffect::Confirm);
    const std::string& name = btn.name();
    int id = 0;
    // The index starts after four characters, whatever they are: "Btn_1" gives 1. The size test
    // comes first so that at least one character is left to parse. "Btn_-1" parses but fails id >=
    // 0, and letters after the digits are ignored.
    const bool parsed = name.size() > 4 &&
                        std::from_chars(name.data() + 4, name.data() + name.size(), id).ec == std::errc() && id >= 0;
    if (!parsed) {
        engine::Log::error("Scene_Start: no character index in the button name \"" + name + "\"");
        return;
    }
    // ChangeChara is not given the id, so CharaID has to be set before the turntable is told to
    // change.
    if (Manager_Game* gm = Manager_Game::Instance()) gm->CharaID = id;
    ShowCharaButtons(id);
    if (Controller_Start_Car_Rotate* turntable = Controller_Start_Car_Rotate::Instance()) turntable->ChangeChara();
}

void Scene_Start::onTap_Btn_Start(bool isRestart) {
    // One start per visit, however often the buttons are hit before the load.
    if (startRequested) return;
    startRequested = true;
    Manager_Sounds::PlayEffect(SoundEffect::Confirm);
    if (Manager_Sounds* s = Manager_Sounds::Instance()) s->StopBGM();
    if (UI_Loading) UI_Loading->setActive(true);
    // Erasing must come before CharaID is saved below; the other way round DeleteAll would take
    // the fresh choice with it.
    if (isRestart) Delete_ES3();

    const int chara = Manager_Game::Instance() ? Manager_Game::Instance()->CharaID : 0;
    SaveData::Save(SaveKeys::CharaID, chara);
    SaveData::Analytics().logEvent("Btn_Start", {{"Scene", std::string("Scene_Start")},
                                                 {"Type", std::string("Button")},
                                                 {"Chara", chara}});
    if (Controller_AdMob* ads = Controller_AdMob::Instance()) ads->HideBanner();
    engine().loadScene("Scene_Game");
}

void Scene_Start::Delete_ES3() {
    Manager_Sounds::PlayEffect(SoundEffect::Erase);
    SaveData::DeleteAll();
}

void Scene_Start::Check_DeleteData_Start() {
    Manager_Sounds::PlayEffect(SoundEffect::Tap);
    if (UI_Popup_CheckDeleteData) UI_Popup_CheckDeleteData->setActive(true);
    SaveData::Analytics().logEvent("Btn_Start_Restart", {{"Type", std::string("Button")}});
}

void Scene_Start::Do_DeleteData_Start() {
    Manager_Sounds::PlayEffect(SoundEffect::Close);
    if (UI_Popup_CheckDeleteData) UI_Popup_CheckDeleteData->setActive(false);
    // With a start already requested this call returns before Delete_ES3, so a second Yes cannot
    // erase saves written since the first.
    onTap_Btn_Start(true);
    SaveData::Analytics().logEvent("Btn_Yes_Restart", {{"Type", std::string("Button")}});
}

void Scene_Start::Close_SaveNotice() {
    Manager_Sounds::PlayEffect(SoundEffect::Open);
    if (UI_SaveNotice) UI_SaveNotice->setActive(false);
    // Told once: a later title in this run (after a reset start) does not repeat it.
    if (Manager_Game* gm = Manager_Game::Instance()) gm->damagedSaves.clear();
}

void Scene_Start::Cancel_DeleteData_Start() {
    Manager_Sounds::PlayEffect(SoundEffect::Open);
    if (UI_Popup_CheckDeleteData) UI_Popup_CheckDeleteData->setActive(false);
    SaveData::Analytics().logEvent("Btn_No_Restart", {{"Type", std::string("Button")}});
}

} // namespace Velmora
