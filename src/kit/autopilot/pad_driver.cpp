#include "kit/autopilot/pad_driver.h"

#include <algorithm>

#include "engine/core/input.h"
#include "kit/autopilot/walk_pilot.h"

namespace kit {

namespace {

// Error diffusion: presses on the share of frames the amount asks for, spread evenly.
bool pulse(float amount, float& carry) {
    carry += std::clamp(amount, 0.0f, 1.0f);
    if (carry < 0.5f) return false;
    carry -= 1.0f;
    return true;
}

} // namespace

void PadDriver::hold(engine::Input& input, const CarControls& controls, float padDeadZone) {
    // The wheel reads the same left stick as walking does.
    WalkPilot::holdPadStick(input, {controls.steer, 0.0f}, padDeadZone);
    const float throttle = std::max(0.0f, controls.throttle);
    const float brake = std::max(controls.brake, std::max(0.0f, -controls.throttle));
    input.setPadAxis(engine::PadAxis::TriggerRight, pulse(throttle, m_throttleCarry) ? 1.0f : 0.0f);
    input.setPadAxis(engine::PadAxis::TriggerLeft, pulse(brake, m_brakeCarry) ? 1.0f : 0.0f);
    input.setPadButton(engine::PadButton::RightShoulder, controls.handbrake);
}

void PadDriver::release(engine::Input& input) {
    WalkPilot::holdPadStick(input, {0.0f, 0.0f}, 0.0f);
    input.setPadAxis(engine::PadAxis::TriggerRight, 0.0f);
    input.setPadAxis(engine::PadAxis::TriggerLeft, 0.0f);
    input.setPadButton(engine::PadButton::RightShoulder, false);
    m_throttleCarry = m_brakeCarry = 0.0f;
}

} // namespace kit
