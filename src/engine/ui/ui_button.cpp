/*
 * Runs onClick when a press that began while interactable is released inside and the button is
 * still interactable and enabled.
 */
#include "engine/ui/ui_button.h"

namespace engine {

void UiButton::click() {
    if (interactable && isActiveAndEnabled() && onClick) onClick();
}

void UiButton::onPointerDown(const Pointer&) { m_pressed = interactable; }

void UiButton::onPointerUp(const Pointer&, bool inside) {
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && inside) click();
}

} // namespace engine
