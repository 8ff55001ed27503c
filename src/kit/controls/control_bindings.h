#pragma once
// The one table that maps keyboard keys and gamepad inputs onto the named controls the
// on-screen sticks, wheel and buttons also feed. Change the table, not the game code.
#include <span>
#include <string_view>

#include "engine/core/input.h"

namespace kit {

enum class BindingSource { Key, PadButton, PadAxis };
enum class BindingTarget { Button, StickX, StickY, Wheel };

struct ControlBinding {
    std::string_view control; // "Move", "Steer", "Fire1", ...
    BindingTarget target;
    BindingSource source;
    int code;           // an engine::Key, PadButton or PadAxis value
    float scale = 1.0f; // held key → scale; axis → value × scale (a button needs more than half)

    static constexpr ControlBinding key(std::string_view c, BindingTarget t, engine::Key k, float s = 1.0f) {
        return {c, t, BindingSource::Key, static_cast<int>(k), s};
    }
    static constexpr ControlBinding pad(std::string_view c, BindingTarget t, engine::PadButton b,
                                        float s = 1.0f) {
        return {c, t, BindingSource::PadButton, static_cast<int>(b), s};
    }
    static constexpr ControlBinding axis(std::string_view c, BindingTarget t, engine::PadAxis a,
                                         float s = 1.0f) {
        return {c, t, BindingSource::PadAxis, static_cast<int>(a), s};
    }
};

std::span<const ControlBinding> defaultControlBindings();

} // namespace kit
