#pragma once
// On-screen stick: the first pointer that presses it drags the knob within a radius;
// value() is -1..1 on each axis (x right, y up) and returns to zero on release.
#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "kit/controls/touch_control.h"

namespace engine {
class GameObject;
class UiRect;
} // namespace engine

namespace kit {

class VirtualJoystick : public TouchControl {
  public:
    VirtualJoystick() : TouchControl(Kind::Stick) {}
    float radius = 120.0f;  // knob travel, reference pixels
    float deadZone = 0.05f; // fraction of the radius that still reads as zero
    engine::Ref<engine::UiRect> knob;

    // Base and knob under parent, at anchor + posRef (reference pixels).
    static VirtualJoystick& create(engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                                   glm::vec2 posRef, float radius = 120.0f);

    glm::vec2 value() const { return m_value; }
    // While no pointer holds it, the knob shows this value from the keys or a pad.
    void showBoundValue(glm::vec2 v);
    bool isHeld() const { return m_pointerId >= 0; }

    void onPointerDown(const engine::Pointer& p) override;
    void onPointerDrag(const engine::Pointer& p) override;
    void onPointerUp(const engine::Pointer& p, bool inside) override;
    void onDisable() override { recentre(); }

  private:
    void follow(glm::vec2 posPx);
    void recentre();

    int m_pointerId = -1;
    glm::vec2 m_value{0.0f};
};

} // namespace kit
