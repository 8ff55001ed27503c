/*
 * Completes lesson "010" when the player's car leaves this trigger volume, then destroys its own
 * object so it cannot report twice. If the lesson is already done at the start, the object goes at
 * once.
 */
#include "game/lessons/Controller_Lesson_PassChecker.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/world/Controller_Player.h"

namespace Velmora {

void Controller_Lesson_PassChecker::start() {
    const Manager_Lesson* lessons = Manager_Lesson::Instance();
    if (lessons && lessons->CheckDoneLesson("010")) engine().destroy(gameObject());
}

void Controller_Lesson_PassChecker::onTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag("RCC_Player")) return;
    const Controller_Player* player = Controller_Player::Instance();
    // The tag only identifies the car; leaving the volume counts only while the player is driving.
    if (!player || !player->isDriving) return;
    if (Manager_Lesson* lessons = Manager_Lesson::Instance()) lessons->SetDoneLesson("010");
    engine().destroy(gameObject());
}

} // namespace Velmora
