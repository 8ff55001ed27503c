#pragma once
// Fills the car's control record from the named controls, for the two touch driving
// modes: steering by the walking stick or by the wheel. Gas and brake come from their
// buttons (and, with the stick, from pushing it up or down); braking past a stop reverses.
#include "kit/controls/touch_controls.h"
#include "kit/vehicle/car_controls.h"

namespace kit {

enum class SteerSource { Stick, Wheel };

CarControls readCarControls(const TouchControls& controls, SteerSource steer);

} // namespace kit
