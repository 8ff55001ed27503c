/*
 * Animates a model by moving and rolling its own transform, driven by how fast its parent travels.
 * Each late update measures the parent's horizontal speed, eases a movement blend towards it,
 * advances two phases and writes the pose that poseFor() gives. start() must run first, because it
 * captures the rest position the lift is added to.
 */
#include "kit/rig/figure_motion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace kit {

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

// Depends on its arguments alone. With moving at 1, a step phase of a quarter turn gives the full
// stepBobM and +stepSwayDeg; three quarters gives the same lift and the opposite sway.
FigureMotion::Pose FigureMotion::poseFor(float idlePhase, float stepPhase, float moving, const FigureMotion& m) {
    const float idle = std::sin(idlePhase) * m.idleBobM * (1.0f - moving);
    // Two bounces per cycle (one per foot), one sway from side to side.
    const float bounce = std::abs(std::sin(stepPhase)) * m.stepBobM * moving;
    return {idle + bounce, std::sin(stepPhase) * m.stepSwayDeg * moving};
}

void FigureMotion::start() {
    m_basePosition = transform().localPosition();
    // Without this, the first delta would be measured from the world origin.
    if (engine::GameObject* parent = gameObject().parent()) m_lastParentWS = parent->transform().position();
    // Figures side by side should not breathe in step.
    m_idlePhase = static_cast<float>(reinterpret_cast<std::uintptr_t>(this) % 628) / 100.0f;
    m_started = true;
}

void FigureMotion::lateUpdate() {
    if (!m_started) return;
    const float dt = engine().time().deltaTime();
    // Speed divides by dt, so a frame without time leaves the pose alone.
    if (dt <= 0.0f) return;
    engine::GameObject* parent = gameObject().parent();
    float speed = 0.0f;
    if (parent) {
        const glm::vec3 now = parent->transform().position();
        const glm::vec3 delta = now - m_lastParentWS;
        m_lastParentWS = now;
        speed = glm::length(glm::vec2(delta.x, delta.z)) / dt;
        // A teleport is not a step.
        if (speed > 20.0f) speed = 0.0f;
    }
    // The blend is full from 1.5 m/s; 0.75 m/s gives 0.5.
    const float target = std::clamp(speed / 1.5f, 0.0f, 1.0f);
    // The cap stops a frame longer than 0.125 s from overshooting the target.
    m_moving += (target - m_moving) * std::min(1.0f, dt * 8.0f);
    m_idlePhase = std::fmod(m_idlePhase + dt * idleRateHz * kTwoPi, kTwoPi);
    // Half a turn per strideM, so one bounce each 1.1 m by default. strideM must not be zero.
    m_stepPhase = std::fmod(m_stepPhase + dt * (speed / strideM) * kTwoPi * 0.5f, kTwoPi);

    const Pose pose = poseFor(m_idlePhase, m_stepPhase, m_moving, *this);
    // Written from the rest position, so lifts never add up, but other changes to the local
    // position are overwritten.
    transform().setLocalPosition(m_basePosition + glm::vec3(0.0f, pose.liftM, 0.0f));
    transform().setLocalRotation(glm::angleAxis(glm::radians(pose.swayDeg), glm::vec3(0.0f, 0.0f, 1.0f)));
}

} // namespace kit
