/*
 * Turns the motion of one pointer around the wheel's centre into a clamped steering angle. Presses
 * and drags are read as angles by pointerAngleDeg, and the change between two readings goes to
 * setAngle, which also updates the picture. Once the pointer is gone, step brings the angle back
 * to zero a little each frame.
 */
#include "kit/controls/steering_wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace kit {

SteeringWheel& SteeringWheel::create(engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                                     glm::vec2 posRef, float diameter) {
    engine::GameObject& base = parent.scene().createObject(name, &parent);
    base.addComponent<engine::UiRect>().anchored(anchor, posRef, glm::vec2(diameter));
    auto& img = base.addComponent<engine::UiImage>();
    img.color = {0.10f, 0.12f, 0.18f, 0.35f};
    img.cornerRadius = diameter * 0.5f;

    engine::GameObject& gripObj = parent.scene().createObject(name + "_Grip", &base);
    auto& gripRect = gripObj.addComponent<engine::UiRect>().anchored({0.5f, 0.5f}, {0.0f, -diameter * 0.4f},
                                                                     glm::vec2(diameter * 0.18f));
    auto& gripImg = gripObj.addComponent<engine::UiImage>();
    gripImg.color = {1.0f, 0.55f, 0.15f, 0.9f};
    gripImg.cornerRadius = diameter * 0.09f;
    gripImg.raycastTarget = false;

    auto& wheel = base.addComponent<SteeringWheel>();
    wheel.setControlName(name);
    wheel.grip = gripRect.refAs<engine::UiRect>();
    wheel.registerWith(parent.scene().engine());
    return wheel;
}

bool SteeringWheel::pointerAngleDeg(glm::vec2 posPx, float& outDeg) const {
    const glm::vec2 d = toReference(posPx - centrePx());
    if (glm::length(d) < innerRadius) return false;
    // Screen y grows downward, so a growing angle is a clockwise turn (to the right).
    outDeg = glm::degrees(std::atan2(d.y, d.x));
    return true;
}

void SteeringWheel::setAngle(float deg) {
    m_angleDeg = std::clamp(deg, -maxAngleDeg, maxAngleDeg);
    auto* rect = gameObject().getComponent<engine::UiRect>();
    if (rect) rect->rotationDeg = m_angleDeg;
    if (grip && rect) {
        // For a wheel 300 across r is 120: 0 degrees puts the grip at (0, -120), where create()
        // placed it, and 90 degrees at (120, 0).
        const float r = rect->sizeDelta.x * 0.4f;
        const float a = glm::radians(m_angleDeg - 90.0f); // grip sits at the top when straight
        grip->anchoredPosition = {r * std::cos(a), r * std::sin(a)};
    }
}

void SteeringWheel::onPointerDown(const engine::Pointer& p) {
    if (m_pointerId >= 0) return;
    m_pointerId = p.id;
    // A press too near the centre leaves no reference angle, so the first drag outside only
    // records one and turns nothing.
    m_hasLast = pointerAngleDeg(p.posPx, m_lastPointerDeg);
}

void SteeringWheel::onPointerDrag(const engine::Pointer& p) {
    if (p.id != m_pointerId) return;
    float now = 0.0f;
    if (!pointerAngleDeg(p.posPx, now)) return;
    if (m_hasLast) {
        float delta = now - m_lastPointerDeg;
        // atan2 jumps by 360 on the left side: from 170 to -170 the raw difference is -340, which
        // wraps to a 20 degree turn to the right.
        while (delta > 180.0f)
            delta -= 360.0f;
        while (delta <= -180.0f)
            delta += 360.0f;
        setAngle(m_angleDeg + delta);
    }
    m_lastPointerDeg = now;
    m_hasLast = true;
}

void SteeringWheel::onPointerUp(const engine::Pointer& p, bool) {
    if (p.id != m_pointerId) return;
    m_pointerId = -1;
    m_hasLast = false;
}

void SteeringWheel::onDisable() {
    m_pointerId = -1;
    m_hasLast = false;
    // TouchControls does not step a disabled control, so without this the wheel would reappear
    // still turned.
    setAngle(0.0f);
}

void SteeringWheel::step(float dtS) {
    if (m_pointerId >= 0 || m_angleDeg == 0.0f) return;
    const float back = returnSpeedDegPerS * dtS;
    // At 540 degrees per second a 1/60 s frame gives back 9 degrees; a remainder of 9 or less goes
    // straight to 0, so the wheel does not overshoot.
    setAngle(std::abs(m_angleDeg) <= back ? 0.0f : m_angleDeg - std::copysign(back, m_angleDeg));
}

} // namespace kit
