/*
 * Runs a road course's warning sign, its start and end, and the car's flight back after it leaves
 * the road. Trigger pieces report to their road, which counts overlaps per body; when the car's
 * count reaches zero, the road calls DoCourseOut on a checking checker, or else cancels through
 * the starter. DoCourseOut leads through DoExit to ThrowBack, and FinishJump ends the flight by
 * giving the car back to physics and hiding the checker.
 */
#include "game/lessons/RoadCourse.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/lessons/CourseChecks.h"
#include "game/scenes/Scene_Game.h"
#include "kit/tween/ease.h"
#include "kit/tween/tweens.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora {

using course::kCarTag;
using course::LessonDone;

// ---- jump-back -----------------------------------------------------------------------

JumpBack JumpBack::ForDistance(float d) {
    // Each upper bound belongs to its own band: 10 gives a 1 second jump, 10.1 gives 1.5 seconds.
    // A distance of 0 gives no duration, which ThrowBack takes as a placement without flight.
    if (d <= 0.0f) return {0.0f, 10.0f, -90.0f};
    if (d <= 10.0f) return {1.0f, 10.0f, -90.0f};
    if (d <= 50.0f) return {1.5f, 20.0f, -180.0f};
    if (d <= 100.0f) return {2.0f, 30.0f, -180.0f};
    return {3.0f, 40.0f, -540.0f};
}

// ---- checker -------------------------------------------------------------------------

RoadCourseChecker::RoadCourseChecker(CourseFacts f)
    : CourseChecker(f.lessonId, f.gateEventPrefix, true), facts(std::move(f)) {}

void RoadCourseChecker::awake() { setActive(Sign_Mines, false); }

void RoadCourseChecker::OnReady() {
    if (facts.signOnReady) setActive(Sign_Mines, true);
}

void RoadCourseChecker::OnStart() {
    setActive(Sign_Mines, true);
    if (Scene_Game* game = Scene_Game::Instance()) game->Start_Course(LessonId(), IsLessonDone());
    PlayerCar = engine().findWithTag(kCarTag);
}

void RoadCourseChecker::OnClear() {
    setActive(Sign_Mines, false);
    if (Scene_Game* game = Scene_Game::Instance()) game->End_Course();
    PayClear();
}

void RoadCourseChecker::OnResume() {
    // The run is picked up without OnStart, so the done state is taken from the lesson record
    // again here.
    if (LessonDone(LessonId())) SetLessonDone();
    setActive(Sign_Mines, true);
}

void RoadCourseChecker::DoCourseOut() {
    ShowPopup("CourseOut");
    SendEvent("CourseOut");
    DoExit(true);
}

// With isExplode and a tagged car, the checker stays active during the flight and FinishJump hides
// it. Otherwise, also when no car is found, it is hidden at once.
void RoadCourseChecker::DoExit(bool isExplode) {
    EndRunState();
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
    // Without a start point the distance is 0, so the car stays where it is and just takes the
    // landing heading.
    const glm::vec3 to = Start_Point_Tr ? Start_Point_Tr->transform().position() : from;
    if (ExplodePrefab) ExplodePrefab(from);
    const JumpBack jump = JumpBack::ForDistance(glm::distance(from, to));
    kit::VehicleController* vehicle = car.getComponent<kit::VehicleController>();
    // Physics must not move the car while the tween sets its pose; FinishJump switches this back.
    if (vehicle) vehicle->setKinematic(true);
    const glm::quat q0 = car.transform().rotation();
    const glm::quat landing = glm::angleAxis(glm::radians(facts.landingYawDeg), glm::vec3(0, 1, 0));
    engine::Ref<engine::GameObject> carRef = car.ref();
    auto place = [carRef, from, to, q0, landing, jump](float t) {
        engine::GameObject* go = carRef.get();
        if (!go) return;
        const float travel = kit::evaluateEase(kit::Ease::InQuart, t);
        const float turn = kit::evaluateEase(kit::Ease::OutCirc, t);
        // The arc 4t(1 - t) is 0 at both ends and 1 halfway, so a 30 m jump rises 20 m above its
        // path at t = 0.5. The tumble follows a sine that also returns to 0, which is why the car
        // lands upright.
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
    // The car may be destroyed in flight, so the callback checks its reference before finishing.
    tweens->value(0.0f, 1.0f, jump.durationS, place).setLink(car).onComplete([this, carRef] {
        if (carRef.get()) FinishJump();
    });
}

void RoadCourseChecker::FinishJump() {
    if (PlayerCar) {
        if (kit::VehicleController* vehicle = PlayerCar->getComponent<kit::VehicleController>()) {
            // The vehicle is given the final pose before physics takes over again, and leftover
            // motion is stopped so the car rests at the start.
            vehicle->teleport(PlayerCar->transform().position(), PlayerCar->transform().rotation());
            vehicle->setKinematic(false);
            vehicle->stopMotion();
        }
    }
    PlayerCar = nullptr;
    gameObject().setActive(false);
}

// ---- road ----------------------------------------------------------------------------

void RoadCourseRoad::PieceEntered(engine::Collider& other) { ++overlaps[&other.gameObject()]; }

// With two overlapping pieces the count goes 1, 2, then 1 on leaving the first, and only 0 means
// off the road. Counting comes before the checker and tag tests, so it stays right while the
// checker is hidden.
void RoadCourseRoad::PieceLeft(engine::Collider& other) {
    auto it = overlaps.find(&other.gameObject());
    if (it == overlaps.end()) return;
    if (--it->second > 0) return;
    overlaps.erase(it);
    if (!Checker || !Checker->activeInHierarchy() || !other.gameObject().compareTag(kCarTag)) return;
    RoadCourseChecker* checker = CheckerOf();
    if (checker && checker->IsChecking()) {
        checker->DoCourseOut();
    } else if (CourseStarter* starter = StarterOf()) {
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
