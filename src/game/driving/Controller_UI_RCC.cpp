/*
 * Turns pedal presses reported by Controller_DriveInput into lessons "001" and "002". start caches
 * which are already done, and CheckButton updates that cache.
 */
#include "game/driving/Controller_UI_RCC.h"

#include "engine/core/game_object.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"

namespace Velmora {

void Controller_UI_RCC::awake() {
    SetInstance(this);
    isDone001 = false;
    isDone002 = false;
}

void Controller_UI_RCC::start() {
    if (const Manager_Lesson* lessons = Manager_Lesson::Instance()) {
        isDone001 = lessons->CheckDoneLesson("001");
        isDone002 = lessons->CheckDoneLesson("002");
    }
}

void Controller_UI_RCC::DisplayFuelMeter(bool STATUS) {
    if (FuelMeter) FuelMeter->setActive(STATUS);
}

void Controller_UI_RCC::CheckButton(engine::GameObject& obj) {
    const Scene_Game* game = Scene_Game::Instance();
    // Presses outside a booked lesson do not count, and once both lessons are done nothing more is
    // looked up.
    if ((isDone001 && isDone002) || !game || !game->isLesson) return;
    Manager_Lesson* lessons = Manager_Lesson::Instance();
    if (!lessons) return;
    // The button is recognised by its object name, so renaming "Brake" or "Gas" in the scene stops
    // its lesson from completing.
    if (obj.name() == "Brake") {
        if (!isDone001) {
            lessons->SetDoneLesson("001");
            isDone001 = true;
        }
    } else if (obj.name() == "Gas") {
        if (!isDone002) {
            lessons->SetDoneLesson("002");
            isDone002 = true;
        }
    }
}

} // namespace Velmora
