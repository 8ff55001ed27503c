/*
 * Runs the courses that differ only in their GateCourseRules: the rules choose how a run fails,
 * which gates a clear needs, which clock shows and what is left after a clear. Height courses are
 * watched in update, while order and volume failures come from the gates and the checker's
 * trigger; all of them end in DoExit. Passed marks live on the gate objects themselves, and
 * isAllDone is what lets the goal count when gates are required. The shortcut at the end is
 * separate and carries the car by tween.
 */
#include "game/lessons/GateCourse.h"


#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/lessons/CourseChecks.h"
#include "game/driving/Manager_Driving.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_Player.h"
#include "kit/tween/ease.h"
#include "kit/tween/tweens.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora {

using course::kCarTag;
using course::LessonDone;

// The number is the last gate newly passed. At height 55 the car is within the limit at gate 0
// (52), out after gate 2 (62) and within it again after gate 4 (51).
float StepCourseOutY(int curGateNum) {
    if (curGateNum <= 0) return 52.0f;
    if (curGateNum <= 3) return 62.0f;
    return 51.0f;
}

// ---- checker -------------------------------------------------------------------------

GateCourseChecker::GateCourseChecker(GateCourseRules r)
    : CourseChecker(r.lessonId, r.gateEventPrefix, r.runEvents), rules(std::move(r)) {}

CourseStarter* GateCourseChecker::Starter() const { return GateStarter(); }

// When it first becomes active: a once-only course already passed takes itself and its
// starter out of the scene.
void GateCourseChecker::start() {
    if (rules.after == AfterPass::Removed && LessonDone(rules.lessonId)) {
        // The starter goes too, or the start area would remain with no checker to make ready.
        if (GateCourseStarter* starter = GateStarter()) starter->DoDestroy();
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
    // Getting ready and finishing both clear the pointer, so it is looked up again here when
    // needed.
    if (!PlayerCar) PlayerCar = engine().findWithTag(kCarTag);
    if (!IsReady() || !PlayerCar) return;
    const float y = PlayerCar->transform().position().y;
    // There is no return after this block: a car that is only ready is dropped quietly, but at
    // height 50 with a limit of 52 a running one still gets its course-out below in the same
    // frame.
    if (y < rules.readyDropY) {
        CancelReady();
        gameObject().setActive(false);
    }
    const float limit = CourseOutY();
    // The limit itself is out only with atOrBelow: at exactly 52.0 against a limit of 52 the run
    // otherwise goes on.
    if (IsChecking() && (y < limit || (rules.atOrBelow && y <= limit))) {
        ShowPopup("CourseOut");
        if (RunEvents()) SendEvent("CourseOut");
        DoExit();
    }
}

void GateCourseChecker::onTriggerExit(engine::Collider& other) {
    if (rules.fail != CourseFail::LeftVolume || !IsChecking() || !other.gameObject().compareTag(kCarTag)) return;
    CourseOut(true);
}

// A run ended by the gates or the volume: the outer circuit says nothing, the double loop
// shows "CourseOut"; both send the course-out event once.
void GateCourseChecker::CourseOut(bool popup) {
    if (popup) ShowPopup("CourseOut");
    // Sent whatever runEvents says, unlike the course-out of the height courses in update.
    SendEvent("CourseOut");
    DoExit();
}

bool GateCourseChecker::LessonDoneOnReady() const {
    // With no lesson to look up, such a run counts as done from the start, so its popups and
    // events treat it as a repeat.
    if (rules.after == AfterPass::AlwaysReward) return true;
    return rules.doneOnReady && CourseChecker::LessonDoneOnReady();
}

void GateCourseChecker::OnReady() {
    if (rules.carOnReady) PlayerCar = engine().findWithTag(kCarTag);
}

void GateCourseChecker::OnStart() {
    // Makes gate 1 the next one accepted, whatever the last run reached.
    if (rules.gates == GateRule::StrictOrder) lastGateNum = 0;
    // Gate 0 has a place in Gates but goes to CheckStart, never to CheckPassed, so it is marked
    // here; unmarked, it would keep IsAllPassed false.
    if (rules.gates == GateRule::StrictOrder || (rules.gates == GateRule::AnyOrder && rules.clock == CourseClock::Scene))
        MarkPassed(0, true);
    if (rules.clock == CourseClock::Scene) {
        if (Scene_Game* game = Scene_Game::Instance()) game->Start_Course(rules.lessonId, IsLessonDone());
    } else if (rules.clock == CourseClock::Panel) {
        // Not a timed run: the scene only learns which course is on (nothing is saved).
        if (rules.fail == CourseFail::Height)
            if (Scene_Game* game = Scene_Game::Instance()) game->curCourseName = rules.lessonId;
        if (Controller_UI_Player* hud = Controller_UI_Player::Instance()) {
            hud->SetCourseIcon(rules.panelIcon);
            hud->DisplayCourseTimer(true, IsLessonDone(), false);
        }
    }
}

void GateCourseChecker::CheckPassed(int GateNum) {
    if (!IsChecking()) return;
    if (rules.gates == GateRule::StrictOrder) {
        // After gate 2 only gate 3 is accepted, and gate 4 ends the run. Driving through gate 2
        // again does no harm, because OnGate drops gates already passed.
        if (GateNum != lastGateNum + 1) {
            CourseOut(rules.fail == CourseFail::LeftVolume);
            return;
        }
        lastGateNum = GateNum;
    }
    if (IsPassed(GateNum)) return;
    // Moves only on a gate's first pass, so going back through an earlier gate does not bring back
    // its limit.
    if (rules.stepLimits) curGateNum = GateNum;
    MarkPassed(GateNum, true);
    // Stays set until the clear or the exit; MayFinish reads this flag and does not go through the
    // gates again.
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
    // An empty slot or a number outside the list counts as not passed, so a hole in Gates keeps
    // the course from being completed.
    if (num < 0 || num >= static_cast<int>(Gates.size()) || !Gates[static_cast<std::size_t>(num)]) return false;
    const CourseGate* gate = Gates[static_cast<std::size_t>(num)]->getComponent<CourseGate>();
    return gate && gate->isPassed;
}

void GateCourseChecker::MarkPassed(int num, bool passed) {
    if (num < 0 || num >= static_cast<int>(Gates.size()) || !Gates[static_cast<std::size_t>(num)]) return;
    if (CourseGate* gate = Gates[static_cast<std::size_t>(num)]->getComponent<CourseGate>()) gate->isPassed = passed;
}

void GateCourseChecker::HidePanel() {
    if (Controller_UI_Player* hud = Controller_UI_Player::Instance()) hud->DisplayCourseTimer(false, false, false);
}

void GateCourseChecker::OnClear() {
    // The marks and this flag are reset for the next run; left on, they would let the goal count
    // with no gate taken.
    isAllDone = false;
    ClearArray();
    Scene_Game* game = Scene_Game::Instance();
    if (rules.clock == CourseClock::Scene) {
        if (game) game->End_Course();
    } else if (rules.clock == CourseClock::Panel) {
        HidePanel();
    }
    switch (rules.after) {
    case AfterPass::Challenge: PayClear(); break;
    case AfterPass::Removed:
        // The lesson is marked before the shortcut is shown, because the shortcut's own start
        // hides it while lesson 017 is not done.
        if (Manager_Lesson* lessons = Manager_Lesson::Instance()) lessons->SetDoneLesson(rules.lessonId);
        if (rules.hasSkipper) setActive(SpringSkipper, true);
        break;
    case AfterPass::AlwaysReward:
        if (game) game->DoRewardMedal(rules.lessonId);
        break;
    }
}

void GateCourseChecker::AfterClear() {
    if (rules.after != AfterPass::Removed) return;
    if (GateCourseStarter* starter = GateStarter()) starter->DoDestroy();
    // Held back until here because CheckFinish still sends its finish event after OnClear.
    engine().destroy(gameObject());
}

void GateCourseChecker::DoExit() {
    // Gate marks outlive the run unless cleared, and OnGate would then ignore those gates on the
    // next try.
    ClearArray();
    curGateNum = 0;
    isAllDone = false;
    EndRunState();
    PlayerCar = nullptr;
    if (rules.clock == CourseClock::Panel) {
        HidePanel();
    } else if (rules.fail == CourseFail::Height) {
        if (Scene_Game* game = Scene_Game::Instance()) game->End_Course();
    }
    // Hidden until the car leaves the start area again; the starter switches the checker back on.
    gameObject().setActive(false);
}

void GateCourseChecker::OnResume() {
    if (rules.carOnReady) {
        PlayerCar = engine().findWithTag(kCarTag);
    } else if (LessonDone(rules.lessonId)) {
        // A resumed run skips the lookup made on getting ready; without this, a repeat clear would
        // mark the lesson again and pay nothing.
        SetLessonDone();
    }
    // Gates passed before the restart must be passed again.
    if (rules.gates == GateRule::AnyOrder) MarkPassed(0, true);
}

void GateCourseChecker::OnGate(CourseGate& gate) {
    // Without a gate rule the numbered gates only report themselves, so the shared handling is
    // enough.
    if (gate.isGoal || rules.gates == GateRule::None) {
        CourseChecker::OnGate(gate);
        return;
    }
    if (gate.isPassed) return;
    if (gate.myNum == 0) {
        CheckStart();
    } else {
        CheckPassed(gate.myNum);
        // Sent even when no run is on or when this gate has just ended one, since CheckPassed
        // returns nothing to tell them apart.
        SendGateEvent(gate.myNum);
    }
    // On the step course a gate counts itself passed whether or not a run took it.
    if (rules.stepLimits) gate.isPassed = true;
}

// ---- starter -------------------------------------------------------------------------

CourseChecker* GateCourseStarter::CheckerOf() const { return GateCheckerOf(); }

void GateCourseStarter::start() {
    GateCourseChecker* checker = GateCheckerOf();
    // Without a checker the shared start is skipped too, so the entrance keeps its colour.
    if (!checker) return;
    const GateCourseRules& rules = checker->Rules();
    const bool done = LessonDone(rules.lessonId);
    // The checker makes the same test only once it is active, so the starter does its own. With a
    // shortcut it stays, as it still has to show the shortcut below.
    if (rules.after == AfterPass::Removed && !rules.hasSkipper && done) {
        DoDestroy();
        return;
    }
    CourseStarter::start();
    if (rules.hasSkipper && done) setActive(Skipper, true);
}

void GateCourseStarter::DoDestroy() { engine().destroy(gameObject()); }

// ---- the spring shortcut -------------------------------------------------------------

void Controller_Lesson_Spring_Skipper::start() {
    if (!LessonDone("017")) gameObject().setActive(false);
}

void Controller_Lesson_Spring_Skipper::onTriggerEnter(engine::Collider& other) {
    // PlayerCar doubles as the mark of a jump under way: while it is set, further entries are
    // ignored and no second jump starts.
    if (!other.gameObject().compareTag(kCarTag) || PlayerCar || !Goal) return;
    Manager_Sounds::PlayEffect(SoundEffect::SpringJump);
    PlayerCar = &other.gameObject();
    // Our bodies have no gravity switch: a kinematic body follows the tween and feels none.
    if (auto* vehicle = PlayerCar->getComponent<kit::VehicleController>()) vehicle->setKinematic(true);
    kit::Tweens* tweens = engine().system<kit::Tweens>();
    if (!tweens) {
        // Without tweens the car is put at the landing point at once, and FinishJump still has to
        // give it back to physics.
        PlayerCar->transform().setPosition(Goal->transform().position());
        FinishJump();
        return;
    }
    // Only the heading turns towards the goal's; the car keeps its own pitch and roll angles.
    const glm::vec3 own = PlayerCar->transform().localEulerDeg();
    tweens->rotate(*PlayerCar, {own.x, Goal->transform().localEulerDeg().y, own.z}, 5.0f, kit::RotateMode::Shortest)
        .setEase(kit::Ease::InQuart);
    // The callback runs when the jump ends, and this component may be gone by then, so it holds a
    // reference it can test instead of a bare this.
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
            // The body is given the pose the car already has while still kinematic, so physics
            // takes over from the landing point.
            vehicle->teleport(PlayerCar->transform().position(), PlayerCar->transform().rotation());
            vehicle->setKinematic(false);
        }
    }
    // Opens the volume for the next jump; left set, it would refuse every later entry.
    PlayerCar = nullptr;
}

} // namespace Velmora
