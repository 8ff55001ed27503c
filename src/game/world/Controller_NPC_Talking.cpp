/*
 * Links one person's trigger volume to the shared talk manager, which holds the state of the
 * conversation. Trigger events report the player coming into range or leaving it, and update
 * passes on the talk button. StartTalking then turns the person to the player, while lateUpdate
 * derives the cue from the manager's state, so this class keeps no talk state of its own.
 */
#include "game/world/Controller_NPC_Talking.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/core/Manager_Game.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Controller_Player.h"
#include "game/world/Manager_NPC.h"
#include "game/world/Manager_NPC_Talking.h"
#include "kit/controls/touch_controls.h"

namespace Velmora {

// A range placed directly on the person, with no parent, counts as the person itself.
engine::GameObject* Controller_NPC_Talking::Person() const {
    engine::GameObject* parent = gameObject().parent();
    return parent ? parent : &gameObject();
}

void Controller_NPC_Talking::StartTalking() {
    Manager_NPC_Talking* talk = Manager_NPC_Talking::Instance();
    if (!talk) return;
    talk->Start_Talk();
    engine::GameObject* person = Person();
    const Scene_Game* game = Scene_Game::TryInstance();
    // isTalking is read after Start_Talk: if no talk is open by then, the person does not turn.
    if (!talk->isTalking || !game || !game->Player) return;
    const glm::vec3 to = game->Player->transform().position() - person->transform().position();
    // With the player straight above or below there is no heading to turn to, so the person stays
    // as it is.
    if (std::abs(to.x) + std::abs(to.z) < 1e-4f) return;
    // Only the heading changes: a seated person keeps its lean.
    const glm::vec3 euler = person->transform().localEulerDeg();
    // Yaw is measured from +z towards +x: a player at offset (1, 0, 1) gives 45 degrees, one at
    // (1, 0, 0) gives 90.
    person->transform().setLocalEulerDeg({euler.x, glm::degrees(std::atan2(to.x, to.z)), euler.z});
}

void Controller_NPC_Talking::update() {
    kit::TouchControls* controls = engine().system<kit::TouchControls>();
    if (!controls || !controls->pressed(m_talkButton.in(*controls))) return;
    // The same pad button brakes a car, and nothing is said behind the pause screen.
    const Manager_Game* gm = Manager_Game::Instance();
    const Controller_Player* player = Controller_Player::TryInstance();
    if ((gm && gm->isPause) || (player && player->isDriving)) return;
    if (Manager_NPC_Talking* talk = Manager_NPC_Talking::Instance()) talk->OnTalkButton();
}

void Controller_NPC_Talking::lateUpdate() {
    if (!Cue) return;
    const Manager_NPC_Talking* talk = Manager_NPC_Talking::TryInstance();
    // Talker is compared with the person, not with this trigger object, so the cue appears over
    // one person even where ranges overlap.
    const bool shown = talk && talk->isTalkable && !talk->isTalking && talk->Talker == Person();
    if (Cue->activeSelf() != shown) Cue->setActive(shown);
    if (!shown) return;
    // The bubble faces the camera so it reads from any side.
    const Manager_NPC* people = Manager_NPC::TryInstance();
    if (engine::GameObject* cam = people ? people->MainCamera : nullptr) {
        const glm::vec3 to = cam->transform().position() - Cue->transform().position();
        if (std::abs(to.x) + std::abs(to.z) > 1e-4f)
            Cue->transform().setYawDeg(glm::degrees(std::atan2(to.x, to.z)));
    }
}

void Controller_NPC_Talking::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (Manager_NPC_Talking* talk = Manager_NPC_Talking::Instance()) talk->EnterRange(*this);
}

void Controller_NPC_Talking::onTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (Manager_NPC_Talking* talk = Manager_NPC_Talking::Instance()) talk->LeaveRange(*this);
}

void Controller_NPC_Talking::onDisable() {
    // A person switched off hears no leave event: its range must not stay the talker's.
    if (Manager_NPC_Talking* talk = Manager_NPC_Talking::TryInstance()) talk->LeaveRange(*this);
    // The cue is hidden here as well, since lateUpdate can hide it only while this component is
    // running.
    if (Cue) Cue->setActive(false);
}

} // namespace Velmora
