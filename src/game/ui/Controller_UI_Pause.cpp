/*
 * Fills the pause menu from the managers, the game scene and the saves, and passes each changed
 * setting on at once. ShowTop refreshes the list, captions, counts and setting marks; RefillTexts
 * adds the settings labels. Three flags hold which page is open and ShowPages applies them to the
 * objects, so a handler changes the flags first. ListNum is the matching state for the list:
 * UpdateList derives the table, background and tab light from it.
 */
#include "game/ui/Controller_UI_Pause.h"

#include <charconv>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_text.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_ToolTip.h"
#include "game/world/Manager_Mission.h"
#include "kit/ui/scroll_view.h"

namespace Velmora {

namespace {

const char* trueFalse(bool b) { return b ? "True" : "False"; }

// Gives the shortest text that reads back as the same float: 12.5 becomes "12.5" and 3 becomes
// "3", without the padding zeros of std::to_string. to_chars writes no terminator, so the string
// is cut at end.
std::string plainNumber(float v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

bool japanese() { return Manager_Game::IsJapanese(); }

void setText(engine::UiText* label, const std::string& ja, const std::string& en) {
    if (label) label->setText(japanese() ? ja : en);
}

void logButton(const char* event, const char* key, kit::AnalyticsValue value) {
    SaveData::Analytics().logEvent(event, {{"Type", std::string("Button")}, {key, std::move(value)}});
}

} // namespace

void Controller_UI_Pause::awake() {
    SetInstance(this);
    const Manager_Game* gm = Manager_Game::Instance();
    setActive(UI_Debugs, gm && gm->isDebug);
    ListNum = 0;
    // Only the flags are reset here; the page objects follow when start calls ShowPages.
    isDebugOn = isHowtoOn = isSettingsOn = isCreditOn = false;
}

void Controller_UI_Pause::start() {
    // Remembers whether the two page-opening missions were already done, so later taps can skip
    // them. The flags are not touched again, so SetDoneMission can be called on several taps in
    // one visit.
    if (const Manager_Mission* missions = Manager_Mission::TryInstance()) {
        isMissionDone_Howto = missions->CheckDoneMission("0016");
        isMissionDone_Settings = missions->CheckDoneMission("0017");
    }
    if (ScrollView) {
        const Manager_Lesson* lessons = Manager_Lesson::TryInstance();
        ScrollView->setItemCount(lessons ? static_cast<int>(lessons->LessonList.size()) : 0);
        ScrollView->refresh();
    }
    setActive(Page_Pause, true);
    ShowPages();
}

void Controller_UI_Pause::ShowPages() {
    setActive(Page_Howto, isHowtoOn);
    setActive(Page_Settings, isSettingsOn);
    setActive(Page_Credit, isCreditOn);
}

// The result points into the manager's own list rather than at a copy, so use it at once and do
// not keep it. Null means the manager is missing, which UpdateList shows as an empty list.
const kit::StringGrid* Controller_UI_Pause::ShownTable() const {
    if (ListNum != 0) {
        const Manager_Mission* missions = Manager_Mission::TryInstance();
        return missions ? &missions->MissionList : nullptr;
    }
    const Manager_Lesson* lessons = Manager_Lesson::TryInstance();
    return lessons ? &lessons->LessonList : nullptr;
}

engine::UiImage* Controller_UI_Pause::RadioImageOf(int mode) const {
    switch (mode) {
    case 1: return Img_HandleMode;
    case 2: return Img_Buttons;
    case 3: return Img_JoyStick;
    case 4: return Img_PlainButtons;
    default: return Img_Vpad;
    }
}

void Controller_UI_Pause::ShowTop() {
    UpdateList();
    const Manager_Game* gm = Manager_Game::Instance();
    const bool debug = gm && gm->isDebug;
    setActive(UI_Debugs, debug);

    const bool ja = japanese();
    if (LessonList_Title_Txt) {
        // Gives 40 for Japanese (16 × 2.5) and 30 for the longer English caption (12 × 2.5).
        LessonList_Title_Txt->fontSize = ja ? 16.0f * kTabFontScale : 12.0f * kTabFontScale;
        LessonList_Title_Txt->setText(ja ? "教習リスト" : "Lesson List");
    }
    setText(MissionList_Title_Txt, "ミッション", "Mission List");
    setText(TitleTop_txt, "ポーズ", "Pause");
    const Manager_Lesson* lessons = Manager_Lesson::TryInstance();
    const Manager_Mission* missions = Manager_Mission::TryInstance();
    const std::string lessonDone = std::to_string(lessons ? lessons->CalcDoneLesson(false) : 0);
    const std::string lessonAll = std::to_string(lessons ? lessons->LessonList.size() : 0);
    const std::string missionDone = std::to_string(missions ? missions->CalcDoneMission() : 0);
    const std::string missionAll = std::to_string(missions ? missions->MissionList.size() : 0);
    setText(LessonStatus_Txt, "教習: " + lessonDone + " / " + lessonAll + " (獲得済/総数)",
            "Lessons: " + lessonDone + " / " + lessonAll + " (Done/Total)");
    setText(MissionStatus_Txt, "ミッション: " + missionDone + " / " + missionAll + " (獲得済/総数)",
            "Missions: " + missionDone + "/ " + missionAll + " (Done/Total)");
    if (debug) FillDebugText();

    const Scene_Game* game = Scene_Game::TryInstance();
    // Without a game scene the mode counts as 0, which marks the virtual pad.
    ShowDriveMode(game ? game->ControlDriveMode : 0);
    if (Img_TipsDisplay) Img_TipsDisplay->setSprite(game && game->TipsDisplay != 0 ? sCheckBox_1 : sCheckBox_0);
    // Only a stored 2 shows sCheckBox_0; a missing value compares unequal to 2 and shows
    // sCheckBox_1.
    if (Img_QualityLv)
        Img_QualityLv->setSprite(SaveData::Load(SaveKeys::QualityLv) == 2 ? sCheckBox_0 : sCheckBox_1);
    FillLayoutLabels();
    // A page left open at the last pause shows its texts in today's language too.
    if (isSettingsOn) FillSettingsLabels();
}

// Puts the lesson flag in memory next to the saved one, so a difference between the two can be
// seen. Missing saves read as 0 or False.
void Controller_UI_Pause::FillDebugText() {
    if (!Debug_Txt) return;
    const Scene_Game* game = Scene_Game::TryInstance();
    const int medal = SaveData::Load(SaveKeys::medal).value_or(0);
    const bool driving = SaveData::Load(SaveKeys::isDriving).value_or(false);
    const bool savedLesson = SaveData::Load(SaveKeys::isLesson).value_or(false);
    Debug_Txt->setText("medal:" + std::to_string(medal) + ", isDriving:" + trueFalse(driving) +
                       ", Language(1:Eng,0:Jpn)" +
                       std::to_string(SaveData::Load(SaveKeys::Settings_Debug_Language).value_or(0)) +
                       "\nMem:isLesson:" + trueFalse(game && game->isLesson) + " / ES3:isLesson:" +
                       trueFalse(savedLesson) + "\nLessonTime:" + plainNumber(game ? game->LessonTime : 0.0f));
}

void Controller_UI_Pause::FillLayoutLabels() {
    const bool ja = japanese();
    const Scene_Game* game = Scene_Game::TryInstance();
    const bool big = game && game->DrivesByBigButtons();
    for (const LayoutLabel& l : LayoutLabels) {
        if (!l.text) continue;
        // The English text alone decides whether a label has its own big-buttons words, even when
        // Japanese is shown. Fill both fields together: with only the Japanese one set, the common
        // text stays.
        const bool own = big && !l.bigButtonsEn.empty();
        l.text->setText(ja ? (own ? l.bigButtonsJa : l.ja) : (own ? l.bigButtonsEn : l.en));
    }
}

void Controller_UI_Pause::RefillTexts() {
    ShowTop();
    // ShowTop fills these only while the settings page is open; here they are filled in either
    // case.
    FillSettingsLabels();
}

// Only the alpha changes, so each tab keeps its own colour and the hidden list's tab is dimmed to
// 0.45.
void Controller_UI_Pause::LightTabs() {
    if (Tab_Lesson) Tab_Lesson->color.a = ListNum == 0 ? 1.0f : 0.45f;
    if (Tab_Mission) Tab_Mission->color.a = ListNum != 0 ? 1.0f : 0.45f;
}

void Controller_UI_Pause::UpdateList() {
    // Any ListNum other than 0 is folded to row 1, so an unexpected value cannot read past the two
    // colour rows. ShownTable and LightTabs split the values the same way.
    const float* c = kListColors[ListNum != 0 ? 1 : 0];
    if (BackGround_List) BackGround_List->color = {c[0], c[1], c[2], c[3]};
    LightTabs();
    if (!ScrollView) return;
    const kit::StringGrid* table = ShownTable();
    ScrollView->setItemCount(table ? static_cast<int>(table->size()) : 0);
    ScrollView->refresh();
}

void Controller_UI_Pause::SwitchList(int NUM) {
    // Tapping the tab already shown does nothing: no sound, and the scroll position is kept.
    if (NUM == ListNum) return;
    Manager_Sounds::PlayEffect(SoundEffect::Tap);
    ListNum = NUM;
    // A new list starts at its top.
    if (ScrollView) ScrollView->scrollTo(0);
    UpdateList();
}

void Controller_UI_Pause::Show_Howto() {
    Manager_Sounds::PlayEffect(SoundEffect::Tap);
    // The other two flags are cleared before this one flips, so at most one page is open and a
    // second tap closes it. Show_Settings and Show_Credit follow the same pattern.
    isSettingsOn = isCreditOn = false;
    isHowtoOn = !isHowtoOn;
    ShowPages();
    logButton("Show_Howto", "isHowtoOn", isHowtoOn);
    if (!isMissionDone_Howto)
        if (Manager_Mission* missions = Manager_Mission::Instance()) missions->SetDoneMission("0016");
}

void Controller_UI_Pause::FillSettingsLabels() {
    setText(TitleSettingsTop_txt, "設定", "Settings");
    setText(Settings_HandleMode_txt, "ハンドル モード", "Steering Wheel Mode");
    setText(Settings_ButtonMode_txt, "ボタン", "Buttons");
    setText(Settings_TipsDisplay_txt, "アクション ヒント表示", "Display Tips for action ");
    setText(Settings_QualityLv_txt, "画像品質：高", "Visual Quality:High");
}

void Controller_UI_Pause::Show_Settings() {
    // Filled before ShowPages so the page never appears with texts of an earlier language.
    FillSettingsLabels();
    Manager_Sounds::PlayEffect(SoundEffect::Tap);
    isHowtoOn = isCreditOn = false;
    isSettingsOn = !isSettingsOn;
    ShowPages();
    logButton("Show_Settings", "isSettingsOn", isSettingsOn);
    if (!isMissionDone_Settings)
        if (Manager_Mission* missions = Manager_Mission::Instance()) missions->SetDoneMission("0017");
}

void Controller_UI_Pause::Show_Credit() {
    Manager_Sounds::PlayEffect(SoundEffect::Tap);
    isHowtoOn = isSettingsOn = false;
    isCreditOn = !isCreditOn;
    ShowPages();
    logButton("Show_Credit", "isCreditOn", isCreditOn);
}

void Controller_UI_Pause::ShowDriveMode(int mode) {
    // Every radio image is cleared before one is marked, so the previous choice need not be known.
    for (engine::UiImage* img : {Img_Vpad, Img_HandleMode, Img_Buttons, Img_JoyStick, Img_PlainButtons})
        if (img) img->setSprite(sRadioBtn_0);
    if (engine::UiImage* chosen = RadioImageOf(mode)) chosen->setSprite(sRadioBtn_1);
}

void Controller_UI_Pause::On_Setting_DriveContrllerMode(int NUM) {
    // The scene plays the tap, takes the mode, swaps the controls while driving and stores it.
    if (Scene_Game* game = Scene_Game::Instance()) game->SetControlDriveMode(NUM);
    ShowDriveMode(NUM);
    // Has to follow SetControlDriveMode, because the labels ask the scene whether it now drives by
    // big buttons.
    FillLayoutLabels();
    logButton("Setting_HandleMode", "ControlDriveMode", NUM);
}

void Controller_UI_Pause::On_Setting_TipsDisplay() {
    Manager_Sounds::PlayEffect(SoundEffect::Tap);
    Scene_Game* game = Scene_Game::Instance();
    // Without a scene there is no value to flip, so the tap is heard but nothing is stored or
    // logged.
    if (!game) return;
    game->TipsDisplay = game->TipsDisplay == 0 ? 1 : 0;
    if (Img_TipsDisplay) Img_TipsDisplay->setSprite(game->TipsDisplay != 0 ? sCheckBox_1 : sCheckBox_0);
    // SetDisplay takes no value, so TipsDisplay is flipped before the call.
    if (Controller_UI_ToolTip* tip = Controller_UI_ToolTip::Instance()) tip->SetDisplay();
    SaveData::Save(SaveKeys::TipsDisplay, game->TipsDisplay);
    logButton("Setting_TipsDisplay", "TipsDisplay", game->TipsDisplay);
}

void Controller_UI_Pause::On_Setting_Quality() {
    Manager_Sounds::PlayEffect(SoundEffect::Tap);
    const int old = SaveData::Load(SaveKeys::QualityLv).value_or(0);
    if (Img_QualityLv) Img_QualityLv->setSprite(old == 3 ? sCheckBox_0 : sCheckBox_1);
    // Switches between 2 and 3: 3 goes to 2, and everything else, including a missing value read
    // as 0, goes to 3. The sprite above is picked from the old level by the same test.
    const int level = old == 3 ? 2 : 3;
    engine().app().setQualityLevel(level);
    SaveData::Save(SaveKeys::QualityLv, level);
    logButton("Setting_QualityLv", "QualityLv", level);
}

void Controller_UI_Pause::setDebugMode() {
    Manager_Sounds::PlayEffect(SoundEffect::Locked);
    isDebugOn = !isDebugOn;
    // ShowTop takes its debug state from Manager_Game, so the switch is copied there to survive
    // the next refresh.
    if (Manager_Game* gm = Manager_Game::Instance()) gm->isDebug = isDebugOn;
    if (Scene_Game* game = Scene_Game::Instance()) game->setFPS_CNT(isDebugOn);
    setActive(Debug_Gate_Door_L, !isDebugOn);
    // The panel answers the switch at once rather than at the next pause.
    setActive(UI_Debugs, isDebugOn);
    if (isDebugOn) FillDebugText();
    logButton("SetDebugMode_Pause", "isDebugOn", isDebugOn);
}

} // namespace Velmora
