/*
 * Carries a practice run from the start area to the goal. Leaving the starter's trigger switches
 * the checker on and makes it ready; gate 0 then starts the run and the goal finishes it, each
 * step being ignored unless the one before it has happened. The gates hold no run logic and pass
 * every valid entry to the checker's OnGate. The checker keeps the run state and calls the
 * course's own hooks at fixed points within the shared steps.
 */
#include "game/lessons/CourseProtocol.h"

#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/SaveData.h"
#include "game/lessons/CourseBests.h"
#include "game/lessons/CourseChecks.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_PopupCenter.h"
#include "kit/analytics/analytics.h"

namespace Velmora {

using course::IsLesson;
using course::kCarTag;
using course::LessonDone;

// ---- checker -------------------------------------------------------------------------

CourseChecker::CourseChecker(std::string id, std::string gatePrefix, bool events)
    : lessonId(std::move(id)), gateEventPrefix(std::move(gatePrefix)), runEvents(events),
      courseName(Manager_Lesson::GetCourseName(lessonId)) {}

bool CourseChecker::LessonDoneOnReady() const { return LessonDone(lessonId); }

void CourseChecker::ShowPopup(const std::string& type) {
    setActive(UI_PopupCenter, true);
    if (Controller_UI_PopupCenter* center = Controller_UI_PopupCenter::Instance()) center->Show(type, isLessonDone);
}

void CourseChecker::SendEvent(const std::string& what) {
    SaveData::Analytics().logEvent("Lesson_" + courseName + "_" + what, {{"isLessonDone", isLessonDone}});
}

void CourseChecker::SendGateEvent(int myNum) {
    if (!gateEventPrefix.empty()) SaveData::Analytics().logEvent(gateEventPrefix + std::to_string(myNum));
}

void CourseChecker::CheckReady() {
    // Dropped before the guard, so even a refused call forgets the car; a course that needs it
    // finds it again in OnReady or later.
    PlayerCar = nullptr;
    if (!IsLesson() || isChecking || isReady) return;
    isReady = true;
    Manager_Sounds::PlayEffect(SoundEffect::CourseReady);
    if (LessonDoneOnReady()) isLessonDone = true; // never set back: a done lesson stays done
    OnReady();
    ShowPopup("Ready");
    CourseBests::AnnounceReady(lessonId);
}

void CourseChecker::CheckStart() {
    if (!IsLesson() || !isReady || isChecking) return;
    // isReady stays on during the run: the height courses' update stops early without it, and
    // would then miss a course-out.
    isChecking = true;
    runStartS = engine().time().time();
    Manager_Sounds::PlayEffect(SoundEffect::CourseStart);
    ShowPopup("Start");
    OnStart();
    if (runEvents) SendEvent("Start");
}

void CourseChecker::CheckFinish() {
    // A goal reached before MayFinish agrees changes nothing: the run goes on and the goal can be
    // taken again.
    if (!isChecking || !MayFinish()) return;
    isReady = false;
    isChecking = false;
    PlayerCar = nullptr;
    ++clears;
    ShowPopup("Clear");
    // A resumed run has -1 here and announces no time, since a part of it would pass for a best. A
    // run started at 100.0 and finished at 183.4 announces 83.4, shown as 1:23.4.
    if (runStartS >= 0.0) CourseBests::AnnounceClear(lessonId, static_cast<float>(engine().time().time() - runStartS));
    runStartS = -1.0;
    OnClear();
    if (runEvents) SendEvent("Finish");
    // Comes last because a course may destroy its own object here; nothing after it may touch the
    // checker.
    AfterClear();
}

void CourseChecker::PayClear() {
    // The flag was settled when the run got ready or resumed, so the clear that first completes
    // the lesson marks it and pays no repeat reward.
    if (isLessonDone) {
        if (Scene_Game* game = Scene_Game::Instance()) game->DoRewardMedal(lessonId);
        return;
    }
    if (Manager_Lesson* lessons = Manager_Lesson::Instance()) lessons->SetDoneLesson(lessonId);
    if (CourseStarter* starter = Starter()) starter->SetEntranceColor_Blue();
}

void CourseChecker::Resume() {
    // Both flags are set directly, not through CheckReady and CheckStart, so a resumed run repeats
    // no sound, popup or start event.
    isReady = true;
    isChecking = true;
    runStartS = -1.0; // the time before the restart is not known
    OnResume();
}

void CourseChecker::OnGate(CourseGate& gate) {
    // The goal is tested first because awake gives it number 0 as well; the other way round it
    // would act as the start gate.
    if (gate.isGoal) CheckFinish();
    else if (gate.myNum == 0) CheckStart();
    else SendGateEvent(gate.myNum);
}

// ---- starter -------------------------------------------------------------------------

void CourseStarter::start() {
    CourseChecker* checker = CheckerOf();
    // A run resumed by the game scene's first frame keeps its checker on.
    if (!checker || !checker->IsChecking()) setActive(Checker, false);
    if (checker && checker->TurnsBlueWhenDone() && LessonDone(checker->LessonId())) SetEntranceColor_Blue();
}

void CourseStarter::SetEntranceColor_Blue() {
    if (!Entrance) return;
    if (auto* renderer = Entrance->getComponent<engine::MeshRenderer>()) renderer->material.color = mColorBlue;
}

void CourseStarter::CancelLesson() {
    if (CourseChecker* checker = CheckerOf()) checker->CancelReady();
    setActive(Checker, false);
}

void CourseStarter::Resume() {
    setActive(Checker, true);
    if (CourseChecker* checker = CheckerOf()) checker->Resume();
}

void CourseStarter::onTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag(kCarTag)) return;
    // A failed run can leave the checker hidden, so it is switched on again before it is asked to
    // get ready.
    setActive(Checker, true);
    if (CourseChecker* checker = CheckerOf()) checker->CheckReady();
}

// ---- gates ---------------------------------------------------------------------------

int CourseGate::NumberOf(const std::string& name, bool singleDigit) {
    if (name == "Gate_Goal") return -1;
    // "Gate12" gives "1" with singleDigit and "12" without. The length test keeps substr from
    // throwing on names shorter than four characters.
    const std::string digits = name.size() > 4 ? (singleDigit ? name.substr(4, 1) : name.substr(4)) : "";
    // At most five digits pass, so stoi below cannot overflow an int.
    bool ok = !digits.empty() && digits.size() < 6;
    for (char ch : digits) ok = ok && std::isdigit(static_cast<unsigned char>(ch));
    if (ok) return std::stoi(digits);
    engine::Log::error("Course gate without a number: " + name);
    return -2;
}

void CourseGate::awake() {
    const int n = NumberOf(gameObject().name(), SingleDigit());
    isGoal = n == -1;
    myNum = isGoal ? 0 : n;
}

void CourseGate::onTriggerEnter(engine::Collider& other) {
    // A gate whose name gave no number holds -2 and is ignored here; the goal holds 0 and is let
    // through by its flag.
    if (!other.gameObject().compareTag(kCarTag) || (!isGoal && myNum < 0)) return;
    if (CourseChecker* checker = CheckerOf()) checker->OnGate(*this);
}

} // namespace Velmora
