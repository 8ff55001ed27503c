#pragma once
// Turns the player's controls into the driven car's pedals and steering, by the control mode
// (the controls it shows are the ones read). Keyboard and gamepad feed the same named
// controls, so every mode also answers them.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "kit/controls/touch_controls.h"
#include "kit/vehicle/car_controls.h"

namespace engine {
class GameObject;
}

namespace Velmora {

class Btn_GetOff;
struct DriveModeInfo;

class Controller_DriveInput : public engine::Component {
public:
    // The HUD's pedal buttons; their first presses in a lesson complete lessons.
    engine::GameObject* BrakeButton = nullptr;
    engine::GameObject* GasButton = nullptr;
    engine::Ref<Btn_GetOff> GetOffButton;

    // What the player asks of the car this frame in a given mode.
    static kit::CarControls Read(const kit::TouchControls& controls, const DriveModeInfo& mode);

    void update() override;

private:
    bool m_wasDriving = false; // at the end of the previous frame
    kit::ControlName m_brake{"Brake"}, m_accel{"Accel"}, m_getOff{"Fire1"};
};

} // namespace Velmora
