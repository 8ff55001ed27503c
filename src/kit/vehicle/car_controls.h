#pragma once
// The one record every driver fills: touch controls, keyboard, gamepad, the autopilot and
// replays all write here and the car reads only this.
namespace kit {

struct CarControls {
    float throttle = 0.0f; // -1..1; negative reverses once (nearly) stopped, brakes before that
    float brake = 0.0f;    // 0..1
    float steer = 0.0f;    // -1..1, +1 turns toward the car's right
    bool handbrake = false;
};

} // namespace kit
