#pragma once
// One named button as game code sees it for the frame in progress.
namespace kit {

struct ButtonState {
    bool held = false;
    bool pressed = false;  // went down this frame
    bool released = false; // went up this frame
};

} // namespace kit
