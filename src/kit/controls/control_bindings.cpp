#include "kit/controls/control_bindings.h"

namespace kit {

namespace {

using engine::Key;
using engine::PadAxis;
using engine::PadButton;
using B = ControlBinding;
using T = BindingTarget;

// Gamepad buttons follow the on-screen labels: [X] jump, [Y] ride or get out, [A] talk on
// foot and brake/reverse at the wheel, [B] throttle. Pad sticks report y downward, hence the minus.
constexpr ControlBinding kDefaults[] = {
    // Walking stick.
    B::key("Move", T::StickY, Key::W, 1.0f),
    B::key("Move", T::StickY, Key::Up, 1.0f),
    B::key("Move", T::StickY, Key::S, -1.0f),
    B::key("Move", T::StickY, Key::Down, -1.0f),
    B::key("Move", T::StickX, Key::A, -1.0f),
    B::key("Move", T::StickX, Key::Left, -1.0f),
    B::key("Move", T::StickX, Key::D, 1.0f),
    B::key("Move", T::StickX, Key::Right, 1.0f),
    B::axis("Move", T::StickX, PadAxis::LeftX, 1.0f),
    B::axis("Move", T::StickY, PadAxis::LeftY, -1.0f),
    // Steering wheel.
    B::key("Steer", T::Wheel, Key::A, -1.0f),
    B::key("Steer", T::Wheel, Key::Left, -1.0f),
    B::key("Steer", T::Wheel, Key::D, 1.0f),
    B::key("Steer", T::Wheel, Key::Right, 1.0f),
    B::axis("Steer", T::Wheel, PadAxis::LeftX, 1.0f),
    // Buttons.
    B::key("Fire1", T::Button, Key::E),
    B::pad("Fire1", T::Button, PadButton::Y),
    B::key("Jump", T::Button, Key::Space),
    B::pad("Jump", T::Button, PadButton::X),
    B::key("Fire3", T::Button, Key::F),
    B::pad("Fire3", T::Button, PadButton::A),
    B::key("Accel", T::Button, Key::W),
    B::key("Accel", T::Button, Key::Up),
    B::pad("Accel", T::Button, PadButton::B),
    B::axis("Accel", T::Button, PadAxis::TriggerRight),
    B::key("Brake", T::Button, Key::S),
    B::key("Brake", T::Button, Key::Down),
    B::pad("Brake", T::Button, PadButton::A),
    B::axis("Brake", T::Button, PadAxis::TriggerLeft),
    B::key("Handbrake", T::Button, Key::LeftShift),
    B::key("Run", T::Button, Key::LeftShift),
    B::pad("Handbrake", T::Button, PadButton::RightShoulder),
    B::key("Cancel", T::Button, Key::Escape),
    B::pad("Cancel", T::Button, PadButton::Start),
};

} // namespace

std::span<const ControlBinding> defaultControlBindings() {
    return kDefaults;
}

} // namespace kit
