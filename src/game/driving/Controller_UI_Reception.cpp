/*
 * Runs the reception screen, where the player picks a car class and pays medals for a lesson.
 * curCarNum is the shared state: it selects the price, text and picture, and the number sent to
 * Manager_Driving. ShowScreen and StepCar refresh the page and end up in CheckMedal, which enables
 * the accept button, while DoAccept takes the payment through MedalWallet and starts the lesson.
 * The ways out go through the terminal's DoClose, so the mission there is completed as well.
 */
#include "game/driving/Controller_UI_Reception.h"

#include <charconv>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/audio_ads/Controller_AdMob.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Manager_Game.h"
#include "game/core/MedalWallet.h"
#include "game/core/SaveData.h"
#include "game/driving/Controller_Terminal_Reception.h"
#include "game/driving/Manager_Driving.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_ToolTip.h"
#include "game/world/Controller_Player.h"

namespace Velmora {
namespace {

void setText(engine::UiText* label, const std::string& text) {
    if (label) label->setText(text);
}

void setBanner(bool shown) {
    if (Controller_AdMob* ads = Controller_AdMob::Instance()) {
        if (shown)
            ads->ShowBanner();
        else
            ads->HideBanner();
    }
}

} // namespace

// Each row holds the price as text, then the Japanese and the English explanation. The
// explanations repeat the price, so a price change must be made in all three.
Controller_UI_Reception::Controller_UI_Reception()
    : ReceptionData{
          {"3000", "教習で乗りたい車を選んでください。\n\nエントリー車\n3000メダル / 30分",
           "Choose the car you want to ride in the lesson.\n\nEntry class\n3000 medal / 30 min.", "中国語"},
          {"5000", "教習で乗りたい車を選んでください。\n\n普通の車\n5000メダル / 30分",
           "Choose the car you want to ride in the lesson.\n\nMedium class\n5000 medal / 30 min.", "中国語"},
          {"10000", "教習で乗りたい車を選んでください。\n\nスポーツカー\n10000メダル / 30分",
           "Choose the car you want to ride in the lesson.\n\nSports class\n10000 medal / 30 min.", "中国語"},
      } {}

void Controller_UI_Reception::awake() {
    SetInstance(this);
    curCarNum = 0;
    // The highest car index, not a count. It must match the rows of ReceptionData and the sprites,
    // because StepCar indexes CarSprite with no check of its own.
    maxCarNum = 2;
}

// An empty result means there is no usable balance, which is treated differently from a balance of
// 0.
std::optional<int> Controller_UI_Reception::LoadMedal() {
    return MedalWallet::Balance();
}

// Parses the first column, so "3000" gives 3000. An index outside the table, an empty row or text
// that does not start with a number gives 0.
int Controller_UI_Reception::PriceOf(int carNum) const {
    if (carNum < 0 || carNum >= static_cast<int>(ReceptionData.size()) || ReceptionData[carNum].empty())
        return 0;
    const std::string& text = ReceptionData[static_cast<std::size_t>(carNum)][0];
    int price = 0;
    std::from_chars(text.data(), text.data() + text.size(), price);
    return price;
}

std::string Controller_UI_Reception::ExplainOf(int carNum) const {
    if (carNum < 0 || carNum >= static_cast<int>(ReceptionData.size())) return {};
    const auto& row = ReceptionData[static_cast<std::size_t>(carNum)];
    const std::size_t column = Manager_Game::IsJapanese() ? 1 : 2;
    return column < row.size() ? row[column] : std::string();
}

void Controller_UI_Reception::ShowScreen() {
    const bool japanese = Manager_Game::IsJapanese();
    const Scene_Game* game = Scene_Game::Instance();
    // A lesson already booked shows the other page, which offers the way to the entrance instead
    // of a second payment.
    if (game && game->isLesson) {
        setActive(Page_Reception, false);
        setActive(Page_DoneReception, true);
        if (Title_Reception) {
            Title_Reception->setText(japanese ? "教習 受付" : "Reception of Lesson");
            Title_Reception->fontSize = japanese ? 32.0f : 26.0f;
        }
        setText(Explain_DoneReception,
                japanese ? "すでに教習の受付は完了しています。\n教習車に乗ってください。"
                         : "Already done your reception.\nPlease go to the lesson entrance.");
        setText(Accept_DoneReception, japanese ? "閉じる" : "Close");
        setText(JumpToPark_DoneReception, japanese ? "教習場へ" : "To entrance");
    } else {
        setActive(Page_Reception, true);
        setActive(Page_DoneReception, false);
        setText(Explain_Reception, ExplainOf(curCarNum));
        const Manager_Lesson* lessons = Manager_Lesson::Instance();
        // LicenseLevel 1 adds the note that all courses are complete; otherwise the empty string
        // clears an earlier note.
        const bool allCourses = lessons && lessons->LicenseLevel == 1;
        std::string sub;
        if (allCourses)
            sub =
                japanese
                    ? "教習コースは全てクリアしています。\nコースによっては、引き続き挑戦モードでメダルを貯め"
                      "ることができます。"
                    : "All lesson courses are complete. Depending on the course, you can still get medals in "
                      "challenge mode.";
        setText(ExplainSub_Reception, sub);
        setText(Cancel_Reception, japanese ? "閉じる" : "Close");
        // Set before CheckMedal runs below, since that call may replace this label with the
        // broken-medal text.
        setText(Accept_Reception, japanese ? "教習スタート" : "Pay to Lesson");
    }
    SaveData::Analytics().logEvent("Show_Reception", {{"UI", std::string("UI_Reception")}});
    // Runs on the booked page too, on the hidden button.
    CheckMedal(PriceOf(curCarNum));
    setBanner(true);
}

void Controller_UI_Reception::CheckMedal(int PRICE) {
    const std::optional<int> medal = LoadMedal();
    if (!medal) {
        Err_MedalBroken();
        return;
    }
    // The subtraction is done in 64 bits so that extreme values cannot overflow. With 5000 medals
    // a price of 5000 leaves 0 and enables the button; a price of 10000 leaves -5000 and disables
    // it.
    if (Accept_Btn) Accept_Btn->interactable = static_cast<std::int64_t>(*medal) - PRICE >= 0;
}

// Also called from DoAccept, because the balance can turn out unreadable at payment time. The
// label stays until ShowScreen writes it again.
void Controller_UI_Reception::Err_MedalBroken() {
    if (Accept_Btn) Accept_Btn->interactable = false;
    setText(Accept_Reception, Manager_Game::IsJapanese() ? "メダルが壊れている" : "Broken Medal");
    SaveData::Analytics().logEvent("Err_MedalBroken", {{"UI", std::string("UI_Reception")}});
}

void Controller_UI_Reception::StepCar(int delta) {
    Manager_Sounds::PlayEffect(SoundEffect::Toggle);
    curCarNum += delta;
    // Wraps at both ends: with maxCarNum 2, stepping left from 0 gives 2 and stepping right from 2
    // gives 0.
    if (curCarNum < 0) curCarNum = maxCarNum;
    if (curCarNum > maxCarNum) curCarNum = 0;
    if (CarImage) CarImage->setSprite(CarSprite[static_cast<std::size_t>(curCarNum)]);
    setText(Explain_Reception, ExplainOf(curCarNum));
    // The price changed with the car, so the button has to be judged again.
    CheckMedal(PriceOf(curCarNum));
}

void Controller_UI_Reception::DoLeftButton() {
    StepCar(-1);
}

void Controller_UI_Reception::DoRightButton() {
    StepCar(+1);
}

void Controller_UI_Reception::DoAccept() {
    std::int32_t newMedal = 0;
    // The payment decides, not the button's state. Both refusals return before the lesson starts,
    // and only Paid goes on.
    switch (MedalWallet::Spend(PriceOf(curCarNum), &newMedal)) {
    case MedalWallet::SpendResult::NoBalance:
        Manager_Sounds::PlayEffect(SoundEffect::Refused);
        Err_MedalBroken();
        return;
    case MedalWallet::SpendResult::TooFew:
        Manager_Sounds::PlayEffect(SoundEffect::Refused);
        if (Accept_Btn) Accept_Btn->interactable = false;
        return;
    case MedalWallet::SpendResult::Paid:
        break;
    }
    Manager_Sounds::PlayEffect(SoundEffect::Payment);
    Scene_Game* game = Scene_Game::Instance();
    // Shows the balance reported by Spend, which saves reading it again.
    if (game) game->DispMedalTxt(newMedal);
    setBanner(false);
    SaveData::Analytics().logEvent("Lesson_Start", {{"medal", newMedal},
                                                    {"UI", std::string("UI_Reception")},
                                                    {"Type", std::string("Button")},
                                                    {"CarNum", curCarNum}});
    // The scene's lesson is started before the chosen car's. Each manager is checked separately,
    // so a missing one does not stop the remaining steps.
    if (game) game->Start_CarLesson(kLessonTimeS);
    if (Manager_Driving* driving = Manager_Driving::Instance()) driving->Start_Lesson(curCarNum);
    if (Controller_UI_ToolTip* tips = Controller_UI_ToolTip::Instance()) tips->Show("006");
    // Moves the player to the car park and closes the screen. It passes false because the payment
    // sound has already played.
    JumpToPark(false);
}

// Leaves the reception by moving the player, whereas DoCancel closes the screen and leaves the
// player in place. The analytics event is logged after a payment too, since DoAccept ends here.
void Controller_UI_Reception::JumpToPark(bool isNeedSE) {
    SaveData::Analytics().logEvent("Reception_JumpToPark", {{"Type", std::string("Button")}});
    if (isNeedSE) Manager_Sounds::PlayEffect(SoundEffect::Close);
    if (Controller_Player* player = Controller_Player::Instance()) player->JumpToPark();
    setBanner(false);
    if (Controller_Terminal_Reception* terminal = Controller_Terminal_Reception::Instance())
        terminal->DoClose();
}

void Controller_UI_Reception::DoCancel() {
    SaveData::Analytics().logEvent("Reception_Close", {{"Type", std::string("Button")}});
    Manager_Sounds::PlayEffect(SoundEffect::Close);
    setBanner(false);
    if (Controller_Terminal_Reception* terminal = Controller_Terminal_Reception::Instance())
        terminal->DoClose();
}

} // namespace Velmora
