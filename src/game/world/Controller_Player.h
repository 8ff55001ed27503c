#pragma once
// The player on foot: restores the saved position when the scene starts, feeds the walking
// controls to the rig, boards a ridable car within reach on the ride button, catches a fall
// out of the world, saves its position, places the player at the school's fixed spots and
// turns it to a person who starts talking (standing still while the talk is open).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "kit/controls/touch_controls.h"
#include "kit/save/save_types.h"

namespace engine {
class GameObject;
}
namespace kit {
class PlayerRig;
}

namespace Velmora {

class Controller_Player : public engine::Component, public engine::SceneSingleton<Controller_Player> {
public:
    static constexpr float kRideDistance = 3.0f;
    static constexpr float kFallGuardY = 20.0f;
    static constexpr float kFallResetY = 52.0f;

    bool isDriving = false;
    std::vector<engine::GameObject*> RidableCars;
    // The view the stick is read against (the on-foot camera).
    engine::GameObject* ViewCamera = nullptr;
    // Shown while a car can be boarded with the ride button.
    engine::GameObject* RidePrompt = nullptr;
    // The on-foot action buttons, hidden while driving.
    engine::GameObject* WalkButtons = nullptr;

    void GetOnCar();
    void GetOffCar();
    void DoSave();
    void JumpToPark();
    void ResetPos();
    // Turns the player about the vertical axis to face the person who starts talking.
    void StartTalk();

    // The active player model (the game scene's choice).
    engine::GameObject* Body() const;

    void awake() override;
    void start() override;
    void update() override;

private:
    void Place(glm::vec3 position, float yawDeg);
    void FeedRig();

    bool m_wasDriving = false; // at the end of the previous frame
    kit::ControlName m_move{"Move"}, m_run{"Run"}, m_jump{"Jump"}, m_ride{"Fire1"};
};

} // namespace Velmora
