/*
 * Watches the driven car's speed during a lesson and completes the speed lessons one by one. start
 * loads what is already done into cleared, update filters out the frames that do not count, and
 * SpeedCheck tests the first open entry. Once all entries are cleared the object is destroyed.
 */
#include "game/lessons/Controller_Lesson_SpeedChecker.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/driving/Manager_Driving.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "kit/vehicle/player_vehicle.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora {

bool Controller_Lesson_SpeedChecker::AllCleared() const {
    for (bool c : cleared)
        if (!c) return false;
    return true;
}

void Controller_Lesson_SpeedChecker::start() {
    const Manager_Lesson* lessons = Manager_Lesson::Instance();
    // Resumes partway: with "005" and "006" done, the first test is against 150. Without a lesson
    // manager all entries stay open.
    for (std::size_t i = 0; i < cleared.size(); ++i) cleared[i] = lessons && lessons->CheckDoneLesson(kLessonIds[i]);
    if (AllCleared()) engine().destroy(gameObject());
}

void Controller_Lesson_SpeedChecker::update() {
    const Scene_Game* game = Scene_Game::Instance();
    const Manager_Driving* driving = Manager_Driving::Instance();
    if (!game || !game->isLesson || !driving || !driving->isDriving) return;
    const kit::PlayerVehicle* registry = kit::PlayerVehicle::find(engine());
    const kit::VehicleController* car = registry ? registry->current() : nullptr;
    // A car carried through the air (thrown back after a course-out) is not being driven.
    if (!car || car->isKinematic()) return;
    SpeedCheck(car->speedKmh());
}

void Controller_Lesson_SpeedChecker::SpeedCheck(float speedKmh) {
    for (std::size_t i = 0; i < cleared.size(); ++i) {
        if (cleared[i]) continue;
        if (speedKmh > kLimitsKmh[i]) {
            cleared[i] = true;
            if (Manager_Lesson* lessons = Manager_Lesson::Instance()) lessons->SetDoneLesson(kLessonIds[i]);
        }
        // Stops at the first open lesson whether it was reached or not, which keeps the order. At
        // 130 km/h from a fresh start, one frame completes "005", the next "006", and "007" stays
        // open.
        break;
    }
    if (AllCleared()) engine().destroy(gameObject());
}

} // namespace Velmora
