#include "game/lessons/GateCourse.h"

#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/SaveData.h"
#include "game/lessons/CourseBests.h"
#include "game/lessons/CourseChecks.h"
#include "game/driving/Manager_Driving.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_Player.h"
#include "game/ui/Controller_UI_PopupCenter.h"
#include "kit/analytics/analytics.h"
#include "kit/tween/ease.h"
#include "kit/tween/tweens.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora {

using course::IsLesson;
using course::kCarTag;
using course::LessonDone;

float StepCourseOutY(int curGateNum) {
    if (curGateNum <= 0) return 52.0f;
    if (curGateNum <= 3) return 62.0f;
    return 51.0f;
}

// ---- checker -------------------------------------------------------------------------

GateCourseChecker::GateCourseChecker(GateCourseRules r)
    : rules(std::move(r)), courseName(Manager_Lesson::GetCourseName(rules.lessonId)) {}

// When it first becomes active: a once-only course already passed takes itself and its
// starter out of the scene.
void GateCourseChecker::start() {
    if (rules.after == AfterPass::Removed && LessonDone(rules.lessonId)) {
        if (GateCourseStarter* starter = Starter()) starter->DoDestroy();
        engine().destroy(gameObject());
        return;
    }
    if (rules.after == AfterPass::Challenge) PlayerCar = engine().findWithTag(kCarTag);
}

float GateCourseChecker::CourseOutY() const { return rules.stepLimits ? StepCourseOutY(curGateNum) : 52.0f; }

void GateCourseChecker::update() {
    if (rules.fail != CourseFail::Height) return;
    const Manager_Driving* driving = Manager_Driving::TryInstance();
    if (!driving || !driving->isDriving) return;
    if (!PlayerCar) PlayerCar = engine().findWithTag(kCarTag);
    if (!isReady || !PlayerCar) return;
    const float y = PlayerCar->transform().position().y;
    if (y < rules.readyDropY) {
        isReady = false;
        gameObject().setActive(false);
    }
    const float limit = CourseOutY();
    if (isChecking && (y < limit || (rules.atOrBelow && y <= limit))) {
        isChecking = false;
        ShowPopup("CourseOut");
        if (rules.runEvents) SendEvent("CourseOut");
        DoExit();
    }
}

void GateCourseChecker::onTriggerExit(engine::Collider& other) {
    if (rules.fail != CourseFail::LeftVolume || !isChecking || !other.gameObject().compareTag(kCarTag)) return;
    CourseOut(true);
}

void GateCourseChecker::ShowPopup(const std::string& type) {
    setActive(UI_PopupCenter, true);
    if (Controller_UI_PopupCenter* center = Controller_UI_PopupCenter::Instance()) center->Show(type, isLessonDone);
}

void GateCourseChecker::SendEvent(const std::string& what) {
    SaveData::Analytics().logEvent("Lesson_" + courseName + "_" + what, {{"isLessonDone", isLessonDone}});
}

// A run ended by the gates or the volume: the outer circuit says nothing, the double loop
// shows "CourseOut"; both send the course-out event once.
void GateCourseChecker::CourseOut(bool popup) {
    if (popup) ShowPopup("CourseOut");
    SendEvent("CourseOut");
    DoExit();
}

void GateCourseChecker::CheckReady() {
    if (rules.fail == CourseFail::Height) PlayerCar = nullptr;
    if (!IsLesson() || isChecking || isReady) return;
    isReady = true;
    Manager_Sounds::PlayEffect(SoundEffect::CourseReady);
    if (rules.after == AfterPass::AlwaysReward) isLessonDone = true;
    else if (rules.doneOnReady && LessonDone(rules.lessonId)) isLessonDone = true;
    ShowPopup("Ready");
    CourseBests::AnnounceReady(rules.lessonId);
    if (rules.carOnReady) PlayerCar = engine().findWithTag(kCarTag);
}

void GateCourseChecker::CheckStart() {
    if (!IsLesson() || !isReady || isChecking) return;
    isChecking = true;
    runStartS = engine().time().time();
    if (rules.gates == GateRule::StrictOrder) lastGateNum = 0;
    if (rules.gates == GateRule::StrictOrder || (rules.gates == GateRule::AnyOrder && rules.clock == CourseClock::Scene))
        MarkPassed(0, true);
    Manager_Sounds::PlayEffect(SoundEffect::CourseStart);
    ShowPopup("Start");
    if (rules.clock == CourseClock::Scene) {
        if (Scene_Game* game = Scene_Game::Instance()) game->Start_Course(rules.lessonId, isLessonDone);
    } else if (rules.clock == CourseClock::Panel) {
        // Not a timed run: the scene only learns which course is on (nothing is saved).
        if (rules.fail == CourseFail::Height)
            if (Scene_Game* game = Scene_Game::Instance()) game->curCourseName = rules.lessonId;
        if (Controller_UI_Player* hud = Controller_UI_Player::Instance()) {
            hud->SetCourseIcon(rules.panelIcon);
            hud->DisplayCourseTimer(true, isLessonDone, false);
        }
    }
    if (rules.runEvents) SendEvent("Start");
}

void GateCourseChecker::CheckPassed(int GateNum) {
    if (!isChecking) return;
    if (rules.gates == GateRule::StrictOrder) {
        if (GateNum != lastGateNum + 1) {
            CourseOut(rules.fail == CourseFail::LeftVolume);
            return;
        }
        lastGateNum = GateNum;
    }
    if (IsPassed(GateNum)) return;
    if (rules.stepLimits) curGateNum = GateNum;
    MarkPassed(GateNum, true);
    if (IsAllPassed()) isAllDone = true;
}

bool GateCourseChecker::IsAllPassed() const {
    for (std::size_t i = 0; i < Gates.size(); ++i)
        if (!IsPassed(static_cast<int>(i))) return false;
    return true;
}

void GateCourseChecker::ClearArray() {
    for (std::size_t i = 0; i < Gates.size(); ++i) MarkPassed(static_cast<int>(i), false);
}

bool GateCourseChecker::IsPassed(int num) const {
    if (num < 0 || num >= static_cast<int>(Gates.size()) || !Gates[static_cast<std::size_t>(num)]) return false;
    const GateCourseGate* gate = Gates[static_cast<std::size_t>(num)]->getComponent<GateCourseGate>();
    return gate && gate->isPassed;
}

void GateCourseChecker::MarkPassed(int num, bool passed) {
    if (num < 0 || num >= static_cast<int>(Gates.size()) || !Gates[static_cast<std::size_t>(num)]) return;
    if (GateCourseGate* gate = Gates[static_cast<std::size_t>(num)]->getComponent<GateCourseGate>())
        gate->isPassed = passed;
}

void GateCourseChecker::HidePanel() {
    if (Controller_UI_Player* hud = Controller_UI_Player::Instance()) hud->DisplayCourseTimer(false, false, false);
}

void GateCourseChecker::CheckFinish() {
    if (!isChecking) return;
    if (rules.gates != GateRule::None && !isAllDone) return; // the run goes on
    isChecking = false;
    isReady = false;
    isAllDone = false;
    ClearArray();
    PlayerCar = nullptr;
    ++clears;
    ShowPopup("Clear");
    if (runStartS >= 0.0)
        CourseBests::AnnounceClear(rules.lessonId, static_cast<float>(engine().time().time() - runStartS));
    runStartS = -1.0;
    Scene_Game* game = Scene_Game::Instance();
    if (rules.clock == CourseClock::Scene) {
        if (game) game->End_Course();
    } else if (rules.clock == CourseClock::Panel) {
        HidePanel();
    }
    Manager_Lesson* lessons = Manager_Lesson::Instance();
    switch (rules.after) {
    case AfterPass::Challenge:
        if (isLessonDone) {
            if (game) game->DoRewardMedal(rules.lessonId);
        } else {
            if (lessons) lessons->SetDoneLesson(rules.lessonId);
            if (GateCourseStarter* starter = Starter()) starter->SetEntranceColor_Blue();
        }
        break;
    case AfterPass::Removed:
        if (lessons) lessons->SetDoneLesson(rules.lessonId);
        if (rules.hasSkipper) setActive(SpringSkipper, true);
        break;
    case AfterPass::AlwaysReward:
        if (game) game->DoRewardMedal(rules.lessonId);
        break;
    }
    if (rules.runEvents) SendEvent("Finish");
    if (rules.after == AfterPass::Removed) {
        if (GateCourseStarter* starter = Starter()) starter->DoDestroy();
        engine().destroy(gameObject());
    }
}

void GateCourseChecker::DoExit() {
    ClearArray();
    curGateNum = 0;
    isAllDone = false;
    isReady = false;
    isChecking = false;
    PlayerCar = nullptr;
    if (rules.clock == CourseClock::Panel) {
        HidePanel();
    } else if (rules.fail == CourseFail::Height) {
        if (Scene_Game* game = Scene_Game::Instance()) game->End_Course();
    }
    gameObject().setActive(false);
}

void GateCourseChecker::Resume() {
    isReady = true;
    isChecking = true;
    runStartS = -1.0; // the time before the restart is not known
    if (rules.carOnReady) {
        PlayerCar = engine().findWithTag(kCarTag);
    } else if (LessonDone(rules.lessonId)) {
        isLessonDone = true;
    }
    // Gates passed before the restart must be passed again.
    if (rules.gates == GateRule::AnyOrder) MarkPassed(0, true);
}

void GateCourseChecker::OnGate(GateCourseGate& gate) {
    if (gate.isGoal) {
        CheckFinish();
        return;
    }
    if (rules.gates == GateRule::None) {
        if (gate.myNum == 0) CheckStart();
        else if (!rules.gateEventPrefix.empty())
            SaveData::Analytics().logEvent(rules.gateEventPrefix + std::to_string(gate.myNum));
        return;
    }
    if (gate.isPassed) return;
    if (gate.myNum == 0) {
        CheckStart();
    } else {
        CheckPassed(gate.myNum);
        if (!rules.gateEventPrefix.empty())
            SaveData::Analytics().logEvent(rules.gateEventPrefix + std::to_string(gate.myNum));
    }
    // On the step course a gate counts itself passed whether or not a run took it.
    if (rules.stepLimits) gate.isPassed = true;
}

// ---- starter -------------------------------------------------------------------------

void GateCourseStarter::start() {
    GateCourseChecker* checker = CheckerOf();
    if (!checker) return;
    const GateCourseRules& rules = checker->Rules();
    const bool done = LessonDone(rules.lessonId);
    if (rules.after == AfterPass::Removed && !rules.hasSkipper && done) {
        DoDestroy();
        return;
    }
    // A run resumed by the game scene's first frame keeps its checker on.
    if (!checker->IsChecking()) setActive(Checker, false);
    if (rules.after == AfterPass::Challenge && done) SetEntranceColor_Blue();
    if (rules.hasSkipper && done) setActive(Skipper, true);
}

void GateCourseStarter::SetEntranceColor_Blue() {
    if (!Entrance) return;
    if (auto* renderer = Entrance->getComponent<engine::MeshRenderer>()) renderer->material.color = mColorBlue;
}

void GateCourseStarter::DoDestroy() { engine().destroy(gameObject()); }

void GateCourseStarter::CancelLesson() {
    if (GateCourseChecker* checker = CheckerOf()) checker->CancelReady();
    setActive(Checker, false);
}

void GateCourseStarter::Resume() {
    setActive(Checker, true);
    if (GateCourseChecker* checker = CheckerOf()) checker->Resume();
}

void GateCourseStarter::onTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag(kCarTag)) return;
    setActive(Checker, true);
    if (GateCourseChecker* checker = CheckerOf()) checker->CheckReady();
}

// ---- gates ---------------------------------------------------------------------------

int GateCourseGate::NumberOf(const std::string& name, bool singleDigit) {
    if (name == "Gate_Goal") return -1;
    const std::string digits = name.size() > 4 ? (singleDigit ? name.substr(4, 1) : name.substr(4)) : "";
    bool ok = !digits.empty() && digits.size() < 6;
    for (char ch : digits) ok = ok && std::isdigit(static_cast<unsigned char>(ch));
    if (ok) return std::stoi(digits);
    engine::Log::error("Course gate without a number: " + name);
    return -2;
}

void GateCourseGate::awake() {
    const int n = NumberOf(gameObject().name(), SingleDigit());
    isGoal = n == -1;
    myNum = isGoal ? 0 : n;
}

void GateCourseGate::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag(kCarTag) || (!isGoal && myNum < 0)) return;
    if (GateCourseChecker* checker = CheckerOf()) checker->OnGate(*this);
}

// ---- the spring shortcut -------------------------------------------------------------

void Controller_Lesson_Spring_Skipper::start() {
    if (!LessonDone("017")) gameObject().setActive(false);
}

void Controller_Lesson_Spring_Skipper::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag(kCarTag) || PlayerCar || !Goal) return;
    Manager_Sounds::PlayEffect(SoundEffect::SpringJump);
    PlayerCar = &other.gameObject();
    // Our bodies have no gravity switch: a kinematic body follows the tween and feels none.
    if (auto* vehicle = PlayerCar->getComponent<kit::VehicleController>()) vehicle->setKinematic(true);
    kit::Tweens* tweens = engine().system<kit::Tweens>();
    if (!tweens) {
        PlayerCar->transform().setPosition(Goal->transform().position());
        FinishJump();
        return;
    }
    const glm::vec3 own = PlayerCar->transform().localEulerDeg();
    tweens->rotate(*PlayerCar, {own.x, Goal->transform().localEulerDeg().y, own.z}, 5.0f, kit::RotateMode::Shortest)
        .setEase(kit::Ease::InQuart);
    engine::Ref<Controller_Lesson_Spring_Skipper> self = refAs<Controller_Lesson_Spring_Skipper>();
    tweens->jump(*PlayerCar, Goal->transform().position(), 10.0f, 1, 5.0f)
        .setEase(kit::Ease::InQuart)
        .onComplete([self] {
            if (Controller_Lesson_Spring_Skipper* s = self.get()) s->FinishJump();
        });
}

void Controller_Lesson_Spring_Skipper::FinishJump() {
    if (PlayerCar) {
        if (auto* vehicle = PlayerCar->getComponent<kit::VehicleController>()) {
            vehicle->teleport(PlayerCar->transform().position(), PlayerCar->transform().rotation());
            vehicle->setKinematic(false);
        }
    }
    PlayerCar = nullptr;
}

} // namespace Velmora
