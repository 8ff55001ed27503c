#pragma once
// A pressable screen button. Its UiImage (on the same object) shows the pressed and
// disabled looks; a release over the button calls the bound operation.
#include <functional>

#include "engine/ui/ui_pointer_target.h"

namespace engine {

class UiButton : public UiPointerTarget {
public:
    std::function<void()> onClick;
    float pressedTint = 0.78f;
    float disabledTint = 0.45f;
    // The close or back button of its screen: the cancel key presses it when that screen is on top.
    bool cancel = false;

    bool isPressed() const { return m_pressed; }
    // Activates the button as a release over it would (keyboard, gamepad, scripts).
    void click();

    void onPointerDown(const Pointer& p) override;
    void onPointerUp(const Pointer& p, bool inside) override;
    void onDisable() override { m_pressed = false; }
    // Multiplier the renderer applies to the button's colours.
    float tint() const { return !interactable ? disabledTint : (m_pressed ? pressedTint : 1.0f); }

private:
    bool m_pressed = false;
};

} // namespace engine
