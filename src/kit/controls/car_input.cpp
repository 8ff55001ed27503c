#include "kit/controls/car_input.h"

#include <algorithm>
#include <cmath>

namespace kit {

CarControls readCarControls(const TouchControls& controls, SteerSource steer) {
    CarControls out;
    float throttle = (controls.held("Accel") ? 1.0f : 0.0f) - (controls.held("Brake") ? 1.0f : 0.0f);
    if (steer == SteerSource::Stick) {
        const glm::vec2 stick = controls.stick("Move");
        out.steer = stick.x;
        // Keys that push the stick also hold Accel/Brake; take the stronger, not the sum.
        if (std::abs(stick.y) > std::abs(throttle)) throttle = stick.y;
    } else {
        out.steer = controls.wheel("Steer");
    }
    out.throttle = std::clamp(throttle, -1.0f, 1.0f);
    out.handbrake = controls.held("Handbrake");
    return out;
}

} // namespace kit
