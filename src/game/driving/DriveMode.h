#pragma once
// The driving control modes. The number is what the "ControlDriveMode" preference keeps; each
// row says which on-screen control a mode shows at the wheel, and what is shown is what steers.
// A new mode is one more row of the table (and one more enumerator).
#include <span>

namespace Velmora {

enum class DriveMode : int { Stick = 0, Wheel = 1, Buttons = 2, DriveStick = 3, Plain = 4 };

struct DriveModeInfo {
    DriveMode mode;
    const char* labelJa;
    const char* labelEn;
    bool walkStick;    // the walking stick steers and works the pedals (UI_CF2_Joystick)
    bool wheel;        // the steering wheel (UI_CF2_WheelHandle)
    bool steerButtons; // on-screen left and right buttons (UI_RCC_Buttons)
    bool driveStick;   // a stick of its own for steering and pedals (UI_RCC_JoyStick)
    // Four big labelled buttons of its own (UI_RCC_Plain): steer left and right on one side,
    // brake/reverse and accelerator on the other, in place of the HUD's usual pedals.
    bool plainButtons;

    int stored() const { return static_cast<int>(mode); }
};

// Every mode, in the order of their stored numbers.
std::span<const DriveModeInfo> DriveModes();

// The mode a stored number stands for; a number the game never writes steers with the wheel.
const DriveModeInfo& DriveModeOf(int stored);

} // namespace Velmora
