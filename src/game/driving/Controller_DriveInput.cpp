/*
 * Each frame, turns the named touch controls into the pedals and steering of the car being driven.
 * Read merges the sources a drive mode allows, and update hands the result to the car, reports
 * pedal presses to the HUD for lessons and passes on the get-off press. Nothing is written unless
 * a car is being driven.
 */
#include "game/driving/Controller_DriveInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "game/core/Manager_Game.h"
#include "game/driving/Btn_GetOff.h"
#include "game/driving/Controller_UI_RCC.h"
#include "game/driving/DriveMode.h"
#include "game/driving/Manager_Driving.h"
#include "game/scenes/Scene_Game.h"
#include "kit/controls/car_input.h"
#include "kit/controls/touch_controls.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora {

namespace {

// Compares by size but keeps the sign: -0.8 against 0.5 gives -0.8. On a tie the first argument
// wins.
float stronger(float a, float b) { return std::abs(a) >= std::abs(b) ? a : b; }

} // namespace

kit::CarControls Controller_DriveInput::Read(const kit::TouchControls& controls, const DriveModeInfo& mode) {
    kit::CarControls c =
        kit::readCarControls(controls, mode.walkStick ? kit::SteerSource::Stick : kit::SteerSource::Wheel);
    // Keys steer through the wheel's binding whatever is on screen.
    if (mode.walkStick) c.steer = stronger(c.steer, controls.wheel("Steer"));
    // Left and Right held together cancel to 0, which lets any steering already read through.
    if (mode.steerButtons || mode.plainButtons)
        c.steer = stronger((controls.held("Right") ? 1.0f : 0.0f) - (controls.held("Left") ? 1.0f : 0.0f), c.steer);
    if (mode.driveStick) {
        const glm::vec2 drive = controls.stick("Drive");
        c.steer = stronger(drive.x, c.steer);
        c.throttle = stronger(drive.y, c.throttle);
    }
    c.steer = std::clamp(c.steer, -1.0f, 1.0f);
    c.throttle = std::clamp(c.throttle, -1.0f, 1.0f);
    return c;
}

void Controller_DriveInput::update() {
    Manager_Driving* driving = Manager_Driving::TryInstance();
    kit::TouchControls* controls = engine().system<kit::TouchControls>();
    const bool wasDriving = m_wasDriving;
    // Updated before the early returns, so the flag stays right through pauses and while on foot.
    m_wasDriving = driving && driving->isDriving;
    if (!driving || !driving->isDriving || !driving->CarCC || !controls) return;
    const Manager_Game* gm = Manager_Game::Instance();
    const Scene_Game* game = Scene_Game::TryInstance();
    if (gm && gm->isPause) {
        // Replaces the last frame's input, which the car would otherwise keep for the whole pause.
        driving->CarCC->controls() = kit::CarControls{};
        return;
    }
    driving->CarCC->controls() = Read(*controls, DriveModeOf(game ? game->ControlDriveMode : 1));

    if (Controller_UI_RCC* hud = Controller_UI_RCC::TryInstance()) {
        if (controls->pressed(m_brake.in(*controls)) && BrakeButton) hud->CheckButton(*BrakeButton);
        if (controls->pressed(m_accel.in(*controls)) && GasButton) hud->CheckButton(*GasButton);
    }
    // [Y] is ride on foot and get out at the wheel; the press that boarded is not also a get-out.
    if (wasDriving && controls->pressed(m_getOff.in(*controls)))
        if (Btn_GetOff* getOff = GetOffButton.get()) getOff->OnPress();
}

} // namespace Velmora
