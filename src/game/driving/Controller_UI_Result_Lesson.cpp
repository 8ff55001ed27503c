/*
 * Runs the three panels that can interrupt or end a lesson. Each Show method switches its panel on
 * and fills in Japanese or English text. Finishing and aborting go first to Manager_Driving, which
 * ends the lesson and gets the player out of the car, then to Scene_Game. Extending and resuming
 * leave the driving state alone and report to Scene_Game. ShowResult relies on CheckMedal to
 * decide whether the extension is on offer.
 */
#include "game/driving/Controller_UI_Result_Lesson.h"

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/audio_ads/Controller_AdMob.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Manager_Game.h"
#include "game/core/MedalWallet.h"
#include "game/core/SaveData.h"
#include "game/driving/Manager_Driving.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Manager_Mission.h"

namespace Velmora {

namespace {

void setText(engine::UiText* label, const char* text, float fontSize = 0.0f) {
    // A missing label is skipped; a font size of 0 keeps the label's own size.
    if (!label) return;
    label->setText(text);
    if (fontSize > 0.0f) label->fontSize = fontSize;
}

} // namespace

void Controller_UI_Result_Lesson::awake() {
    SetInstance(this);
    setActive(UI_Result, false);
    setActive(UI_Abort, false);
    setActive(UI_PL, false);
}

void Controller_UI_Result_Lesson::ShowResult() {
    setActive(UI_Result, true);
    const bool ja = Manager_Game::IsJapanese();
    setText(TitleResult_txt, ja ? "教習 終了" : "Lesson Finished");
    setText(ExplainResult_txt, ja ? "おつかれさまでした！\n延長しますか？（1000メダルで10分延長）"
                                  : "Well done！\nExtend time?  [10min / 1000medal]");
    setText(AcceptResult_Txt, ja ? "終了する" : "Finish");
    setText(Extend_Txt, ja ? "延長する" : "Extend");
    // Must come after the Extend text is set: on an unreadable balance CheckMedal replaces that
    // text with the broken-medal message.
    CheckMedal(kExtendPrice);
}

void Controller_UI_Result_Lesson::CheckMedal(int PRICE) {
    const std::optional<std::int32_t> medal = MedalWallet::Balance();
    if (!medal) {
        Err_MedalBroken();
        return;
    }
    // Widened so that the subtraction cannot overflow. With a price of 1000, a balance of 1000
    // gives 0 and enables the button, while 999 gives -1 and disables it.
    if (Extend_Btn) Extend_Btn->interactable = static_cast<long long>(*medal) - PRICE >= 0;
}

void Controller_UI_Result_Lesson::Err_MedalBroken() {
    if (Extend_Btn) Extend_Btn->interactable = false;
    setText(Extend_Txt, Manager_Game::IsJapanese() ? "メダルが壊れている" : "Broken Medal");
    SaveData::Analytics().logEvent("Err_MedalBroken", {{"UI", std::string("UI_Result")}});
}

// Hides the provisional-licence panel as well as the result panel, so it can end either one.
// Finish_Lesson runs before Close_Result, so the lesson flag is already cleared when the scene
// takes over.
void Controller_UI_Result_Lesson::DoFinish() {
    Manager_Sounds::PlayEffect(SoundEffect::Close);
    if (Manager_Driving* driving = Manager_Driving::Instance()) driving->Finish_Lesson();
    setActive(UI_Result, false);
    setActive(UI_PL, false);
    if (Scene_Game* game = Scene_Game::Instance()) game->Close_Result();
}

void Controller_UI_Result_Lesson::DoExtend() {
    std::int32_t left = 0;
    // The payment decides here, not the button state, which only reflects the balance when
    // CheckMedal last ran. If it fails, the panel stays open and no time is added.
    if (MedalWallet::Spend(kExtendPrice, &left) != MedalWallet::SpendResult::Paid) {
        Manager_Sounds::PlayEffect(SoundEffect::Refused);
        return;
    }
    Manager_Sounds::PlayEffect(SoundEffect::Payment);
    Scene_Game* game = Scene_Game::Instance();
    if (game) game->DispMedalTxt(left);
    if (Controller_AdMob* ads = Controller_AdMob::Instance()) ads->HideBanner();
    SaveData::Analytics().logEvent(
        "Lesson_Extend",
        {{"medal", left}, {"UI", std::string("UI_ResultLesson")}, {"Type", std::string("Button")}});
    if (Manager_Mission* missions = Manager_Mission::Instance()) missions->SetDoneMission("0007");
    setActive(UI_Result, false);
    if (game) game->Extend_CarLesson(kExtendTimeS);
}

void Controller_UI_Result_Lesson::ShowAbort() {
    setActive(UI_Abort, true);
    const bool ja = Manager_Game::IsJapanese();
    setText(TitleAbort_txt, ja ? "教習 中断" : "Abort Lesson");
    setText(ExplainAbort_txt, ja ? "教習を中断しますか？" : "Are you sure to abort Lesson?");
    const Manager_Lesson* lessons = Manager_Lesson::Instance();
    // With LicenseLevel 1 the note is drawn at 16 × 1.5 = 24 in Japanese or 14 × 1.5 = 21 in
    // English.
    if (lessons && lessons->LicenseLevel == 1) {
        if (ja)
            setText(ExplainAbortSub_txt,
                    "※教習コースは全てクリアしています。コースによっては、引き続き挑戦モードでメダルを貯める"
                    "ことができます。",
                    16.0f * kFontScale);
        else
            setText(ExplainAbortSub_txt,
                    "All lesson courses are complete. Depending on the course, you can still get medals in "
                    "challenge mode.",
                    14.0f * kFontScale);
    } else if (ExplainAbortSub_txt) {
        // Clears a note left by an earlier opening, since hiding the panel does not empty the
        // label.
        ExplainAbortSub_txt->setText("");
    }
    setText(AcceptAbort_Txt, ja ? "中断する" : "Abort");
    setText(Resume_Txt, ja ? "中断しない" : "Not Abort");
}

// Unlike DoFinish, this goes through Abort_Lesson, which also resets the player's position if a
// car was being driven.
void Controller_UI_Result_Lesson::DoAbort() {
    Manager_Sounds::PlayEffect(SoundEffect::Close);
    setActive(UI_Abort, false);
    if (Manager_Driving* driving = Manager_Driving::Instance()) driving->Abort_Lesson();
    if (Scene_Game* game = Scene_Game::Instance()) game->Close_Abort();
}

void Controller_UI_Result_Lesson::DoResume() {
    Manager_Sounds::PlayEffect(SoundEffect::Open);
    setActive(UI_Abort, false);
    if (Scene_Game* game = Scene_Game::Instance()) game->Resume_CarLesson();
}

void Controller_UI_Result_Lesson::ShowProvisionalLicense() {
    setActive(UI_PL, true);
    const bool ja = Manager_Game::IsJapanese();
    setText(TitlePL_txt, ja ? "教習所内の教習 完了" : "Lesson in the driving school completed");
    if (ja)
        setText(ExplainPL_txt,
                "ただいま仮免を発行中です。\n路上教習ができるようになるまで、\n教習所でプレイしてお待ちくださ"
                "い。",
                28.0f * kFontScale);
    else
        setText(ExplainPL_txt,
                "Now preparing for provisional license.\nUntil you can lesson on the road\nplay at the "
                "driving school and wait.",
                24.0f * kFontScale);
}

} // namespace Velmora
