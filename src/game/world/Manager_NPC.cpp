/*
 * Measures the distance from the school's base object to the camera in each unpaused frame and
 * switches the whole list of people when it crosses 80 m. The list is collected once in start(),
 * and isActivate remembers the last side so that the loops run only on a crossing.
 */
#include "game/world/Manager_NPC.h"

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/core/Manager_Game.h"

namespace Velmora {

void Manager_NPC::awake() {
    SetInstance(this);
    isActivate = true;
}

void Manager_NPC::start() {
    engine::Scene* scene = engine().activeScene();
    if (!scene) return;
    Emerald_School = scene->findWithTag("Emerald_School", true);
    if (engine::GameObject* cam = engine().findWithTag("MainCamera")) MainCamera = cam;
}

// Leaves isActivate alone: update() sets it before calling, and another caller must do the same or
// flag and people drift apart.
void Manager_NPC::Activate() {
    engine::Log::info("Manager_NPC;Activate()");
    for (engine::GameObject* person : Emerald_School)
        if (person && !person->isDestroyed()) person->setActive(true);
}

void Manager_NPC::Deactivate() {
    engine::Log::info("Manager_NPC;Deactivate()");
    for (engine::GameObject* person : Emerald_School)
        if (person && !person->isDestroyed()) person->setActive(false);
}

void Manager_NPC::update() {
    const Manager_Game* gm = Manager_Game::Instance();
    if (gm && gm->isPause) return;
    if (!Emerald_School_Base || !MainCamera) return;
    const float distance =
        glm::distance(Emerald_School_Base->transform().position(), MainCamera->transform().position());
    // Exactly 80 m counts as near.
    if (distance > kActiveDistanceM && isActivate) {
        isActivate = false;
        Deactivate();
    } else if (distance <= kActiveDistanceM && !isActivate) {
        isActivate = true;
        Activate();
    }
}

} // namespace Velmora
