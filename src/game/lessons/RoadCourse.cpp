#include "game/lessons/RoadCourse.h"

#include <cctype>
#include <cmath>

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
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_PopupCenter.h"
#include "kit/analytics/analytics.h"
#include "kit/tween/ease.h"
#include "kit/tween/tweens.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora {

using course::IsLesson;
using course::kCarTag;
using course::LessonDone;

// ---- jump-back -----------------------------------------------------------------------

JumpBack JumpBack::ForDistance(float d) {
    if (d <= 0.0f) return {0.0f, 10.0f, -90.0f};
    if (d <= 10.0f) return {1.0f, 10.0f, -90.0f};
    if (d <= 50.0f) return {1.5f, 20.0f, -180.0f};
    if (d <= 100.0f) return {2.0f, 30.0f, -180.0f};
    return {3.0f, 40.0f, -540.0f};
}

// ---- checker -------------------------------------------------------------------------

RoadCourseChecker::RoadCourseChecker(CourseFacts f) : facts(std::move(f)) {}

void RoadCourseChecker::awake() {
    courseName = Manager_Lesson::GetCourseName(facts.lessonId);
    setActive(Sign_Mines, false);
}

void RoadCourseChecker::ShowPopup(const std::string& type) {
    setActive(UI_PopupCenter, true);
    if (Controller_UI_PopupCenter* center = Controller_UI_PopupCenter::Instance()) center->Show(type, isLessonDone);
}

void RoadCourseChecker::SendEvent(const std::string& what) {
    SaveData::Analytics().logEvent("Lesson_" + courseName + "_" + what, {{"isLessonDone", isLessonDone}});
}

void RoadCourseChecker::CheckReady() {
    PlayerCar = nullptr;
    if (!IsLesson() || isChecking || isReady) return;
    isReady = true;
    Manager_Sounds::PlayEffect(SoundEffect::CourseReady);
    if (LessonDone(facts.lessonId)) isLessonDone = true;
    if (facts.signOnReady) setActive(Sign_Mines, true);
    ShowPopup("Ready");
    CourseBests::AnnounceReady(facts.lessonId);
}

void RoadCourseChecker::CheckStart() {
    if (!IsLesson() || !isReady || isChecking) return;
    isChecking = true;
    runStartS = engine().time().time();
    Manager_Sounds::PlayEffect(SoundEffect::CourseStart);
    setActive(Sign_Mines, true);
    ShowPopup("Start");
    if (Scene_Game* game = Scene_Game::Instance()) game->Start_Course(facts.lessonId, isLessonDone);
    PlayerCar = engine().findWithTag(kCarTag);
    SendEvent("Start");
}

void RoadCourseChecker::CheckFinish() {
    if (!isChecking) return;
    isReady = false;
    isChecking = false;
    PlayerCar = nullptr;
    ++clears;
    ShowPopup("Clear");
    if (runStartS >= 0.0)
        CourseBests::AnnounceClear(facts.lessonId, static_cast<float>(engine().time().time() - runStartS));
    runStartS = -1.0;
    setActive(Sign_Mines, false);
    Scene_Game* game = Scene_Game::Instance();
    if (game) game->End_Course();
    if (isLessonDone) {
        if (game) game->DoRewardMedal(facts.lessonId);
    } else {
        if (Manager_Lesson* lessons = Manager_Lesson::Instance()) lessons->SetDoneLesson(facts.lessonId);
        if (RoadCourseStarter* starter = Starter()) starter->SetEntranceColor_Blue();
    }
    SendEvent("Finish");
}

void RoadCourseChecker::DoCourseOut() {
    ShowPopup("CourseOut");
    SendEvent("CourseOut");
    DoExit(true);
}

void RoadCourseChecker::DoExit(bool isExplode) {
    isReady = false;
    isChecking = false;
    if (Scene_Game* game = Scene_Game::Instance()) game->End_Course();
    setActive(Sign_Mines, false);
    if (isExplode) {
        PlayerCar = engine().findWithTag(kCarTag);
        if (PlayerCar) {
            ThrowBack(*PlayerCar);
            return;
        }
    }
    gameObject().setActive(false);
}

// The car flies back to the start point, tumbling on the way, and lands upright facing the
// course, so the player can go again at once.
void RoadCourseChecker::ThrowBack(engine::GameObject& car) {
    const glm::vec3 from = car.transform().position();
    const glm::vec3 to = Start_Point_Tr ? Start_Point_Tr->transform().position() : from;
    if (ExplodePrefab) ExplodePrefab(from);
    const JumpBack jump = JumpBack::ForDistance(glm::distance(from, to));
    kit::VehicleController* vehicle = car.getComponent<kit::VehicleController>();
    if (vehicle) vehicle->setKinematic(true);
    const glm::quat q0 = car.transform().rotation();
    const glm::quat landing = glm::angleAxis(glm::radians(facts.landingYawDeg), glm::vec3(0, 1, 0));
    engine::Ref<engine::GameObject> carRef = car.ref();
    auto place = [carRef, from, to, q0, landing, jump](float t) {
        engine::GameObject* go = carRef.get();
        if (!go) return;
        const float travel = kit::evaluateEase(kit::Ease::InQuart, t);
        const float turn = kit::evaluateEase(kit::Ease::OutCirc, t);
        const glm::vec3 p = glm::mix(from, to, travel) + glm::vec3(0, jump.heightM * 4.0f * t * (1.0f - t), 0);
        const glm::quat tumble =
            glm::angleAxis(glm::radians(jump.tumbleXDeg * std::sin(3.14159265f * t)), glm::vec3(1, 0, 0));
        go->transform().setPosition(p);
        go->transform().setRotation(glm::slerp(q0, landing, turn) * tumble);
    };
    kit::Tweens* tweens = engine().system<kit::Tweens>();
    if (!tweens || jump.durationS <= 0.0f) {
        place(1.0f);
        FinishJump();
        return;
    }
    tweens->value(0.0f, 1.0f, jump.durationS, place).setLink(car).onComplete([this, carRef] {
        if (carRef.get()) FinishJump();
    });
}

void RoadCourseChecker::FinishJump() {
    if (PlayerCar) {
        if (kit::VehicleController* vehicle = PlayerCar->getComponent<kit::VehicleController>()) {
            vehicle->teleport(PlayerCar->transform().position(), PlayerCar->transform().rotation());
            vehicle->setKinematic(false);
            vehicle->stopMotion();
        }
    }
    PlayerCar = nullptr;
    gameObject().setActive(false);
}

void RoadCourseChecker::Resume() {
    isReady = true;
    isChecking = true;
    runStartS = -1.0; // the time before the restart is not known
    if (LessonDone(facts.lessonId)) isLessonDone = true;
    setActive(Sign_Mines, true);
}

void RoadCourseChecker::OnGate(int myNum) {
    if (myNum < 0) {
        CheckFinish();
    } else if (myNum == 0) {
        CheckStart();
    } else {
        SaveData::Analytics().logEvent(facts.gateEventPrefix + std::to_string(myNum));
    }
}

// ---- starter -------------------------------------------------------------------------

void RoadCourseStarter::start() {
    RoadCourseChecker* checker = CheckerOf();
    // A run resumed by the game scene's first frame keeps its checker on.
    if (!checker || !checker->IsChecking()) setActive(Checker, false);
    if (checker && LessonDone(checker->Facts().lessonId)) SetEntranceColor_Blue();
}

void RoadCourseStarter::SetEntranceColor_Blue() {
    if (!Entrance) return;
    if (auto* renderer = Entrance->getComponent<engine::MeshRenderer>()) renderer->material.color = mColorBlue;
}

void RoadCourseStarter::CancelLesson() {
    if (RoadCourseChecker* checker = CheckerOf()) checker->CancelReady();
    setActive(Checker, false);
}

void RoadCourseStarter::Resume() {
    setActive(Checker, true);
    if (RoadCourseChecker* checker = CheckerOf()) checker->Resume();
}

void RoadCourseStarter::onTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag(kCarTag)) return;
    setActive(Checker, true);
    if (RoadCourseChecker* checker = CheckerOf()) checker->CheckReady();
}

// ---- gates ---------------------------------------------------------------------------

void RoadCourseGate::awake() {
    const std::string& name = gameObject().name();
    isGoal = name == "Gate_Goal";
    if (isGoal) return;
    if (name.size() > 4 && std::isdigit(static_cast<unsigned char>(name[4]))) {
        myNum = name[4] - '0';
    } else {
        myNum = -2;
        engine::Log::error("Course gate without a number: " + name);
    }
}

void RoadCourseGate::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag(kCarTag) || (!isGoal && myNum < 0)) return;
    if (RoadCourseChecker* checker = CheckerOf()) checker->OnGate(isGoal ? -1 : myNum);
}

// ---- road ----------------------------------------------------------------------------

void RoadCourseRoad::PieceEntered(engine::Collider& other) { ++overlaps[&other.gameObject()]; }

void RoadCourseRoad::PieceLeft(engine::Collider& other) {
    auto it = overlaps.find(&other.gameObject());
    if (it == overlaps.end()) return;
    if (--it->second > 0) return;
    overlaps.erase(it);
    if (!Checker || !Checker->activeInHierarchy() || !other.gameObject().compareTag(kCarTag)) return;
    RoadCourseChecker* checker = CheckerOf();
    if (checker && checker->IsChecking()) {
        checker->DoCourseOut();
    } else if (RoadCourseStarter* starter = StarterOf()) {
        starter->CancelLesson();
    }
}

void RoadTriggerPiece::onTriggerEnter(engine::Collider& other) {
    if (Road) Road->PieceEntered(other);
}

void RoadTriggerPiece::onTriggerExit(engine::Collider& other) {
    if (Road) Road->PieceLeft(other);
}

} // namespace Velmora
