#pragma once
// What the player on foot is asked to do this frame. Touch controls, keyboard, gamepad,
// scripted tests and replays all fill this record; the rig only reads it.
#include <glm/glm.hpp>

namespace kit {

struct RigControls {
    glm::vec2 move{0.0f}; // stick: x right, y forward, each -1..1, relative to the view yaw
    bool run = false;
    bool jump = false; // a press; the rig keeps it until the next physics step
};

} // namespace kit
