#pragma once
// Plays a car's controls on the gamepad the way a person holds it: steering on the left
// stick, throttle and brake on the right and left triggers, the handbrake on the right
// shoulder. The game reads the pedals as pressed or not, so an amount in between is played
// as presses on that share of the frames (on average the car gets what was asked).
#include "kit/vehicle/car_controls.h"

namespace engine {
class Input;
}

namespace kit {

class PadDriver {
  public:
    // Once a frame, before the frame's update reads the controls. padDeadZone: the
    // controls' dead zone, undone on the stick so the wheel reads back the steering asked.
    void hold(engine::Input& input, const CarControls& controls, float padDeadZone);
    // Everything let go (and the pedal rhythm started afresh).
    void release(engine::Input& input);

  private:
    float m_throttleCarry = 0.0f;
    float m_brakeCarry = 0.0f;
};

} // namespace kit
