#include "kit/autopilot/pad_driver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"

namespace kit {

namespace {

// The stick value that reads back as `v` once the controls take off their dead zone.
float pastDeadZone(float v, float deadZone) {
    if (std::fabs(v) < 1e-3f) return 0.0f;
    return std::copysign(deadZone + std::min(1.0f, std::fabs(v)) * (1.0f - deadZone), v);
}

// One frame of a pedal that is either pressed or not: pressed when the owed amount reaches
// a whole press.
bool pulse(float amount, float& debt) {
    debt += std::clamp(amount, 0.0f, 1.0f);
    if (debt < 0.5f) return false;
    debt -= 1.0f;
    return true;
}

} // namespace

void PadDriver::hold(engine::Input& input, const CarControls& wanted, float speedKmh, float padDeadZone) {
    input.setPadAxis(engine::PadAxis::LeftX, pastDeadZone(wanted.steer, padDeadZone));
    const bool standing = std::fabs(speedKmh) < 1.5f;
    const bool gas = pulse(wanted.throttle, m_throttleDebt);
    const bool brake = !standing && !gas && pulse(wanted.brake, m_brakeDebt);
    input.setPadAxis(engine::PadAxis::TriggerRight, gas ? 1.0f : 0.0f);
    input.setPadAxis(engine::PadAxis::TriggerLeft, brake ? 1.0f : 0.0f);
    input.setPadButton(engine::PadButton::RightShoulder, standing && wanted.brake > 0.0f && !gas);
    if (wanted.brake <= 0.0f) m_brakeDebt = 0.0f;
    if (wanted.throttle <= 0.0f) m_throttleDebt = 0.0f;
}

void PadDriver::release(engine::Input& input) {
    input.setPadAxis(engine::PadAxis::LeftX, 0.0f);
    input.setPadAxis(engine::PadAxis::TriggerRight, 0.0f);
    input.setPadAxis(engine::PadAxis::TriggerLeft, 0.0f);
    input.setPadButton(engine::PadButton::RightShoulder, false);
    m_throttleDebt = m_brakeDebt = 0.0f;
}

} // namespace kit
