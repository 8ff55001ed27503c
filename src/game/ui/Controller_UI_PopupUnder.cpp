/*
 * Announces rewards one at a time on a single panel and queues those that arrive meanwhile. Show()
 * and ShowDoneLesson() build the text from table rows and hand it to Announce(), which calls
 * Play() at once or appends to pending. Close() is the only place that takes from the queue: it
 * runs at the end of the animation, or earlier when update() finds that waiting entries would
 * start too late. Times are compared on clockS, which update() advances.
 */
#include "game/ui/Controller_UI_PopupUnder.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/core/Manager_Game.h"
#include "game/core/ProgressTable.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Manager_Mission.h"

namespace Velmora {

void Controller_UI_PopupUnder::awake() {
    SetInstance(this);
    if (auto* rect = Popup ? Popup->getComponent<engine::UiRect>() : nullptr) restingPos = rect->anchoredPosition;
}

void Controller_UI_PopupUnder::start() {
    if (Popup) Popup->setActive(false);
}

void Controller_UI_PopupUnder::update() {
    // The clock moves first, so that MustMakeWay() judges with this frame's time.
    clockS += engine().time().deltaTime();
    if (!pending.empty() && IsAnimating() && MustMakeWay()) Close();
}

bool Controller_UI_PopupUnder::MustMakeWay() const {
    // The one on screen and each waiting before the k-th share equally the time until the
    // k-th must start (its moment plus the longest wait); the tightest share is this one's.
    double share = 1e9;
    // With two waiting, both made at 0 s when the current one appeared, the shares are 2/1 = 2 s
    // and 2/2 = 1 s, so the current one leaves after 1 s. The next then has (0 + 2 - 1)/1 = 1 s,
    // and the last starts at 2 s, just on its limit.
    for (std::size_t k = 0; k < pending.size(); ++k)
        share = std::min(share, (pending[k].madeAtS + kMaxWaitS - shownAtS) / static_cast<double>(k + 1));
    // The floor wins when many wait: twenty made at once would leave 2/20 = 0.1 s each, but each
    // still gets 0.2 s. An overdue entry makes the share negative, and the floor covers that too.
    return clockS - shownAtS >= std::max(share, static_cast<double>(kShortestShowS));
}

bool Controller_UI_PopupUnder::IsAnimating() const {
    return Popup && Popup->activeSelf() && sequence.isActive();
}

void Controller_UI_PopupUnder::Show(const std::string& TYPE, const std::string& ID) {
    const bool japanese = Manager_Game::IsDeviceLanguage() == "Japanese";
    const bool isLesson = TYPE == "Lesson";
    const kit::StringGrid* table = nullptr;
    int row = -1;
    if (isLesson) {
        if (const Manager_Lesson* lessons = Manager_Lesson::Instance()) {
            table = &lessons->LessonList;
            row = lessons->FindLessonNum(ID);
        }
    } else if (const Manager_Mission* missions = Manager_Mission::Instance()) {
        table = &missions->MissionList;
        row = missions->FindMissionNum(ID);
    }
    // A missing manager, a negative row and a row too short for the English name all stop here,
    // before a column is read.
    if (!table || row < 0 || (*table)[static_cast<std::size_t>(row)].size() <= ProgressTable::NameEn) {
        engine::Log::error("Controller_UI_PopupUnder: nothing to announce for " + TYPE + " " + ID);
        return;
    }
    const std::vector<std::string>& r = (*table)[static_cast<std::size_t>(row)];
    const std::string& reward = r[ProgressTable::Reward];
    std::string message;
    if (japanese)
        message = (isLesson ? "教習「" : "ミッション「") + r[ProgressTable::NameJa] + "」クリア\n" + reward +
                  "メダル ゲット!";
    else
        message = (isLesson ? "Lesson [" : "Mission [") + r[ProgressTable::NameEn] + "] cleared.\nGot " +
                  reward + "medals!";
    Announce({std::move(message), isLesson});
}

void Controller_UI_PopupUnder::ShowDoneLesson(const std::string& ID, int Medal) {
    const Scene_Game* game = Scene_Game::Instance();
    const int row = game ? game->FindDoneLessonNum(ID) : -1;
    // Columns 2 and 3 are read below, so the row needs at least four entries. Without a game scene
    // row is -1, and the test ends before game is used.
    if (row < 0 || game->RewardMedalList[static_cast<std::size_t>(row)].size() <= 3) {
        engine::Log::error("Controller_UI_PopupUnder: no repeat reward row for " + ID);
        return;
    }
    const std::vector<std::string>& r = game->RewardMedalList[static_cast<std::size_t>(row)];
    const std::string medal = std::to_string(Medal);
    std::string message = Manager_Game::IsDeviceLanguage() == "Japanese"
                              ? "「" + r[2] + "」再クリア\n" + medal + "メダル ゲット!"
                              : " [" + r[3] + "] re-cleared.\n" + medal + "medals!";
    // false picks the pMission background, although this announces a lesson.
    Announce({std::move(message), false});
}

void Controller_UI_PopupUnder::Announce(Announcement a) {
    // Stamped before the choice between playing and queueing, since MustMakeWay() measures the
    // wait from this moment.
    a.madeAtS = clockS;
    if (!IsAnimating()) {
        Play(a);
        return;
    }
    pending.push_back(std::move(a));
}

void Controller_UI_PopupUnder::Play(const Announcement& a) {
    if (!Popup || !Popup_Img || !Popup_txt) {
        engine::Log::error("Controller_UI_PopupUnder: panel not wired");
        return;
    }
    Popup->setActive(true);
    sequence.kill(false);
    shownAtS = clockS;
    PlacePopupForDriving(*Popup, restingPos, kDrivingOffset);
    Popup_txt->setText(a.message);
    // Read once, before the first scaling. Reading it on each play would shrink three-line texts
    // further every time, to 0.8, then 0.64 of the size.
    if (twoLineFontSize <= 0.0f) twoLineFontSize = Popup_txt->fontSize;
    // The messages built above hold one line break of their own, so a second one comes from the
    // name and makes three lines.
    const bool threeLines = std::count(a.message.begin(), a.message.end(), '\n') >= 2;
    Popup_txt->fontSize = twoLineFontSize * (threeLines ? kThreeLineFontScale : 1.0f);
    rText = Popup_txt;
    Popup_Img->setSprite(a.isLesson ? pLesson : pMission);
    const PopupSequences s =
        PlayPopupAnimation(*this, *Popup, *Popup_Img, *rText, kTimings, [this] { Close(); });
    fadeInSequence = s.fadeIn;
    fadeOutSequence = s.fadeOut;
    sequence = s.whole;
}

// With entries waiting, this moves on to the next one instead of leaving the panel hidden, also
// when called from outside.
void Controller_UI_PopupUnder::Close() {
    sequence.kill(false);
    ResetPopupLook(Popup, Popup_Img, rText);
    if (Popup) Popup->setActive(false);
    if (pending.empty()) return;
    // The next announcement starts from the resting look, on the same panel.
    const Announcement next = std::move(pending.front());
    // The entry was moved out first because pop_front() destroys the element that Play() would
    // otherwise read.
    pending.pop_front();
    Play(next);
}

} // namespace Velmora
