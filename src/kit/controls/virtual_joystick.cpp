/*
 * Builds an on-screen stick from a base object and a knob child, and turns one pointer's position
 * into a direction. A press claims the stick by storing the pointer's id; drags and releases with
 * another id change nothing. Press and drag both go through follow(), which sets knob and value
 * together, while release and disabling go through recentre(), which clears both and frees the
 * stick.
 */
#include "kit/controls/virtual_joystick.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace kit {

VirtualJoystick& VirtualJoystick::create(engine::GameObject& parent, const std::string& name,
                                         glm::vec2 anchor, glm::vec2 posRef, float radius) {
    engine::GameObject& base = parent.scene().createObject(name, &parent);
    base.addComponent<engine::UiRect>().anchored(anchor, posRef, glm::vec2(radius * 2.0f));
    auto& baseImg = base.addComponent<engine::UiImage>();
    baseImg.color = {0.10f, 0.12f, 0.18f, 0.35f};
    baseImg.cornerRadius = radius;

    engine::GameObject& knobObj = parent.scene().createObject(name + "_Knob", &base);
    auto& knobRect =
        knobObj.addComponent<engine::UiRect>().anchored({0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(radius));
    auto& knobImg = knobObj.addComponent<engine::UiImage>();
    knobImg.color = {1.0f, 1.0f, 1.0f, 0.75f};
    knobImg.cornerRadius = radius * 0.5f;
    // Keeps the knob out of pointer hits, so a press on it reaches the base, where the stick
    // component sits.
    knobImg.raycastTarget = false;

    auto& stick = base.addComponent<VirtualJoystick>();
    stick.setControlName(name);
    stick.radius = radius;
    stick.knob = knobRect.refAs<engine::UiRect>();
    stick.registerWith(parent.scene().engine());
    return stick;
}

void VirtualJoystick::onPointerDown(const engine::Pointer& p) {
    if (m_pointerId >= 0) return; // a second finger on the same stick is ignored
    m_pointerId = p.id;
    follow(p.posPx);
}

void VirtualJoystick::onPointerDrag(const engine::Pointer& p) {
    if (p.id == m_pointerId) follow(p.posPx);
}

void VirtualJoystick::onPointerUp(const engine::Pointer& p, bool) {
    if (p.id == m_pointerId) recentre();
}

void VirtualJoystick::follow(glm::vec2 posPx) {
    glm::vec2 offset = toReference(posPx - centrePx());
    const float len = glm::length(offset);
    // Beyond the radius only the direction counts: with radius 120, a pull of (0, 180) is scaled
    // to (0, 120), which reads as (0, -1) after the flip below.
    if (len > radius) offset *= radius / len;
    if (knob) knob->anchoredPosition = offset;
    glm::vec2 v = radius > 0.0f ? offset / radius : glm::vec2(0.0f);
    v.y = -v.y; // screen y grows downward, the stick's y points up
    // The dead zone zeroes the value but not the knob, and the rest is not rescaled: 12 of 120
    // reads as 0.1.
    m_value = glm::length(v) < deadZone ? glm::vec2(0.0f) : v;
}

void VirtualJoystick::showBoundValue(glm::vec2 v) {
    // A finger on the stick owns the knob. m_value stays untouched here, so value() reports
    // pointer input alone.
    if (m_pointerId >= 0 || !knob) return;
    knob->anchoredPosition = glm::vec2(v.x, -v.y) * radius;
}

void VirtualJoystick::recentre() {
    m_pointerId = -1;
    m_value = glm::vec2(0.0f);
    if (knob) knob->anchoredPosition = glm::vec2(0.0f);
}

} // namespace kit
