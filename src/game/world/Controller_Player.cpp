/*
 * Switches the player between walking and driving and keeps the on-foot position across sessions.
 * On foot, update passes the controls to the rig, looks for a car in reach and hands a ride press
 * to the driving manager. GetOnCar and GetOffCar flip isDriving, which decides whether update
 * walks the body and whether DoSave writes anything. Restored positions, fixed spots, falls and
 * turns to a talker go through Place, so that the rig and the camera follow the jump.
 */
#include "game/world/Controller_Player.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/driving/Controller_RCCRide.h"
#include "game/driving/Manager_Driving.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Manager_NPC_Talking.h"
#include "game/ui/Controller_UI_ToolTip.h"
#include "kit/controls/touch_controls.h"
#include "kit/rig/follow_camera.h"
#include "kit/rig/player_rig.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora {

namespace {

void showTip(const char* id) {
    if (Controller_UI_ToolTip* tip = Controller_UI_ToolTip::Instance()) tip->Show(id);
}

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

engine::GameObject* Controller_Player::Body() const {
    const Scene_Game* game = Scene_Game::TryInstance();
    return game ? game->Player : nullptr;
}

void Controller_Player::awake() {
    SetInstance(this);
    // With no saved flag the player starts on foot.
    isDriving = SaveData::Load(SaveKeys::isDriving).value_or(false);
}

void Controller_Player::start() {
    if (std::optional<kit::TransformRecord> saved = SaveData::Load(SaveKeys::player_pos)) {
        // A damaged or far-away record would put the player in the void: keep the scene's place.
        if (finite(saved->position) && glm::length(saved->position) < Controller_RCCRide::kMaxPlausibleDistanceM &&
            std::isfinite(saved->yawDeg())) {
            // Put 0.1 above the saved height, so the body settles onto the ground instead of
            // starting level with it.
            Place(saved->position + glm::vec3(0.0f, 0.1f, 0.0f), saved->yawDeg());
            engine::Log::info("player_pos: " + kit::describe(*saved));
        } else {
            engine::Log::error("Controller_Player: saved position is unusable; starting at the scene's place");
        }
    }
    if (auto* follow = ViewCamera ? ViewCamera->getComponent<kit::FollowCamera>() : nullptr) {
        // Needed even after Place above: that runs only with a usable record, and before the
        // camera is given its target here.
        follow->setTarget(Body());
        follow->snap();
    }
    // The list is built once, so a car added to the scene later cannot be boarded; update skips
    // entries that are destroyed or inactive.
    RidableCars = engine().activeScene() ? engine().activeScene()->findWithTag("RCC_Ride", true)
                                         : std::vector<engine::GameObject*>{};
}

void Controller_Player::Place(glm::vec3 position, float yawDeg) {
    engine::GameObject* body = Body();
    if (!body) return;
    // A body with a rig is moved through the rig; writing the transform directly is only for a
    // body without one.
    if (auto* rig = body->getComponent<kit::PlayerRig>()) rig->teleport(position, yawDeg);
    else {
        body->transform().setPosition(position);
        body->transform().setYawDeg(yawDeg);
    }
    // The camera does not swing round by itself: a player put somewhere new sees ahead of them.
    if (auto* follow = ViewCamera ? ViewCamera->getComponent<kit::FollowCamera>() : nullptr) follow->snap();
}

void Controller_Player::FeedRig() {
    engine::GameObject* body = Body();
    kit::TouchControls* controls = engine().system<kit::TouchControls>();
    auto* rig = body ? body->getComponent<kit::PlayerRig>() : nullptr;
    if (!rig || !controls) return;
    kit::RigControls c;
    // While a talk is open the walking controls are hidden; keys and pad must not walk either.
    const Manager_NPC_Talking* talk = Manager_NPC_Talking::TryInstance();
    if (!(talk && talk->isTalking)) {
        c.move = controls->stick(m_move.in(*controls));
        // Keys walk, Shift runs; a stick (on screen or on a pad) runs when pushed fully.
        c.run = controls->held(m_run.in(*controls)) || glm::length(controls->analogStick(m_move.in(*controls))) > 0.92f;
        c.jump = controls->pressed(m_jump.in(*controls));
    }
    // Sent during a talk too: the untouched defaults then replace the input of the frame before.
    rig->setControls(c);
    if (c.jump) rig->requestJump();
    if (ViewCamera) rig->setViewObject(ViewCamera);
}

void Controller_Player::update() {
    // While the game is paused the player does nothing at all: no walking, no riding.
    if (const Manager_Game* gm = Manager_Game::Instance(); gm && gm->isPause) return;
    // The press that got the player out of a car is not also a ride.
    const bool wasDriving = m_wasDriving;
    // Recorded before the returns below, because GetOnCar switches the body off and update gets no
    // further while driving. In the first update after getting out, wasDriving is still true and
    // isDriving is false, so a ride press is ignored for that one frame.
    m_wasDriving = isDriving;
    // Equal values mean the wrong state: buttons showing while driving, or hidden on foot.
    if (WalkButtons && WalkButtons->activeSelf() == isDriving) WalkButtons->setActive(!isDriving);
    engine::GameObject* body = Body();
    if (!body || !body->activeInHierarchy()) return;
    if (!isDriving) {
        FeedRig();
        engine::GameObject* inReach = nullptr;
        const glm::vec3 at = body->transform().position();
        for (engine::GameObject* car : RidableCars) {
            if (!car || car->isDestroyed() || !car->activeInHierarchy()) continue;
            // The first car in list order within 3 units wins, not the nearest: with cars at 2.5
            // and 1.0 listed in that order, the one at 2.5 is boarded.
            if (glm::distance(car->transform().position(), at) < kRideDistance) {
                inReach = car;
                break;
            }
        }
        if (RidePrompt && RidePrompt->activeSelf() != (inReach != nullptr)) RidePrompt->setActive(inReach != nullptr);
        kit::TouchControls* controls = engine().system<kit::TouchControls>();
        // A talk is finished before the player drives off (its panel would stay behind).
        const Manager_NPC_Talking* talk = Manager_NPC_Talking::TryInstance();
        const bool talking = talk && talk->isTalking;
        const bool ridePressed = controls && controls->pressed(m_ride.in(*controls)) && !wasDriving && !talking;
        if (ridePressed && inReach)
            if (Manager_Driving* driving = Manager_Driving::Instance()) driving->GetOnCar(inReach->name());
    }

    const glm::vec3 p = body->transform().position();
    // Keeps x, z and heading and changes only the height: a body that has dropped to y = 19.5 is
    // put back at y = 52 and comes down again from there.
    if (p.y < kFallGuardY) Place({p.x, kFallResetY, p.z}, body->transform().yawDeg());
}

void Controller_Player::GetOnCar() {
    isDriving = true;
    // update does not touch the prompt while driving, so it would stay on screen if it were not
    // hidden here.
    if (RidePrompt) RidePrompt->setActive(false);
    showTip("001");
    if (engine::GameObject* body = Body()) body->setActive(false);
}

void Controller_Player::GetOffCar() {
    engine::GameObject* body = Body();
    const Manager_Driving* driving = Manager_Driving::TryInstance();
    const Controller_RCCRide* ride =
        driving && driving->CarCC ? driving->CarCC->gameObject().getComponent<Controller_RCCRide>() : nullptr;
    if (body) {
        body->setParent(nullptr, true);
        // Without a current car, or without an exit point on it, the body stays where it is.
        if (ride && ride->GetOutPos) Place(ride->GetOutPos->position(), ride->GetOutPos->yawDeg());
        body->transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    // Must be cleared before DoSave, which returns at once while isDriving is set; otherwise the
    // place where the player got out would not be saved.
    isDriving = false;
    showTip("000");
    DoSave();
}

void Controller_Player::DoSave() {
    // The switched-off body does not stand for the player while driving, so the last on-foot
    // record is kept.
    if (isDriving) return;
    engine::GameObject* body = Body();
    if (!body) return;
    // start takes only the position and the yaw back from this record.
    kit::TransformRecord record;
    record.position = body->transform().position();
    record.rotation = body->transform().rotation();
    record.scale = body->transform().localScale();
    SaveData::Save(SaveKeys::player_pos, record);
}

void Controller_Player::JumpToPark() {
    const Scene_Game* game = Scene_Game::Instance();
    // If the scene has no such spot, the player is not moved and nothing is saved.
    if (!game || !game->Pos_StartLesson) return;
    Place(game->Pos_StartLesson->transform().position(), 180.0f);
    // Saved at once, so the next start of the scene begins here; while driving, DoSave skips this.
    DoSave();
}

void Controller_Player::StartTalk() {
    const Manager_NPC_Talking* talk = Manager_NPC_Talking::Instance();
    engine::GameObject* body = Body();
    // Talker has to be set before this is called, or the player does not turn.
    if (!talk || !talk->Talker || !body) return;
    const glm::vec3 to = talk->Talker->transform().position() - body->transform().position();
    if (std::abs(to.x) + std::abs(to.z) < 1e-4f) return;
    // Goes through Place with the position unchanged, so the rig takes the new heading and the
    // camera snaps behind it. A talker at offset (0, 0, -2) gives 180 degrees, one at (-1, 0, 0)
    // gives -90.
    Place(body->transform().position(), glm::degrees(std::atan2(to.x, to.z)));
}

void Controller_Player::ResetPos() {
    const Scene_Game* game = Scene_Game::Instance();
    if (!game || !game->Pos_Init) return;
    // Replaces the heading too: the player ends up at yaw 0 whichever way they faced before.
    Place(game->Pos_Init->transform().position(), 0.0f);
    DoSave();
}

} // namespace Velmora
