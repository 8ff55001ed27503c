#pragma once
// Plays a driver's controls on the gamepad a person would hold: steering on the left
// stick (past the dead zone, so the game reads back the asked value), and the pedals as the
// on/off buttons they are, pressed in a pattern whose average is the asked amount. At a
// standstill a brake becomes the handbrake, so stopping never turns into reversing.
#include "kit/vehicle/car_controls.h"

namespace engine {
class Input;
}

namespace kit {

class PadDriver {
  public:
    void hold(engine::Input& input, const CarControls& wanted, float speedKmh, float padDeadZone);
    void release(engine::Input& input);

  private:
    float m_throttleDebt = 0.0f;
    float m_brakeDebt = 0.0f;
};

} // namespace kit
