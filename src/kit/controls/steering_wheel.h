#pragma once
// On-screen steering wheel: a pointer dragged around its centre turns it up to
// ±maxAngleDeg; value() is -1 (full left) .. 1 (full right). Let go, it springs back.
#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "kit/controls/touch_control.h"

namespace engine {
class GameObject;
class UiRect;
} // namespace engine

namespace kit {

class SteeringWheel : public TouchControl {
  public:
    SteeringWheel() : TouchControl(Kind::Wheel) {}
    float maxAngleDeg = 180.0f;
    float returnSpeedDegPerS = 540.0f;
    // Pointers closer to the centre than this (reference pixels) do not turn it: the angle is noise there.
    float innerRadius = 12.0f;
    engine::Ref<engine::UiRect> grip; // marker on the rim that shows the turn

    static SteeringWheel& create(engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                                 glm::vec2 posRef, float diameter = 300.0f);

    float angleDeg() const { return m_angleDeg; }
    float value() const { return maxAngleDeg > 0.0f ? m_angleDeg / maxAngleDeg : 0.0f; }
    bool isHeld() const { return m_pointerId >= 0; }

    void onPointerDown(const engine::Pointer& p) override;
    void onPointerDrag(const engine::Pointer& p) override;
    void onPointerUp(const engine::Pointer& p, bool inside) override;
    void onDisable() override;
    void step(float dtS) override;

  private:
    bool pointerAngleDeg(glm::vec2 posPx, float& outDeg) const;
    void setAngle(float deg);

    int m_pointerId = -1;
    bool m_hasLast = false;
    float m_lastPointerDeg = 0.0f;
    float m_angleDeg = 0.0f;
};

} // namespace kit
