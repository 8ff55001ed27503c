/*
 * Keeps a camera on a sphere around its target, looking at it. The angles x (yaw) and y (pitch)
 * are the shared state: start() takes them from the current view, drag() and the self-turn change
 * them, and place() turns them into a pose.
 */
#include "kit/camera/orbit_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace kit {

float OrbitCamera::clampAngle(float angleDeg, float minDeg, float maxDeg) {
    // Takes off at most one turn before clamping, so 370 becomes 10.
    if (angleDeg < -360.0f) angleDeg += 360.0f;
    if (angleDeg > 360.0f) angleDeg -= 360.0f;
    return std::clamp(angleDeg, minDeg, maxDeg);
}

engine::Pose OrbitCamera::orbitPose(glm::vec3 targetWS, float yawDeg, float pitchDeg, float distanceM) {
    // Yaw about the world vertical, then pitch about the camera's own right axis.
    const glm::quat yaw = glm::angleAxis(glm::radians(yawDeg), glm::vec3(0, 1, 0));
    const glm::quat pitch = glm::angleAxis(glm::radians(pitchDeg), glm::vec3(1, 0, 0));
    engine::Pose p;
    p.rotation = glm::normalize(yaw * pitch);
    // Backing off along the view direction keeps the target centred: yaw 0, pitch 30 and 10 m put
    // the camera 5 m above and 8.66 m behind.
    p.position = p.rotation * glm::vec3(0.0f, 0.0f, -distanceM) + targetWS;
    return p;
}

void OrbitCamera::start() {
    const glm::vec3 f = transform().forward();
    x = glm::degrees(std::atan2(f.x, f.z));
    y = glm::degrees(std::asin(std::clamp(-f.y, -1.0f, 1.0f)));
}

void OrbitCamera::place() {
    engine::GameObject* t = target.get();
    if (!t) return;
    const engine::Pose p = orbitPose(t->transform().position(), x, y, distance);
    transform().setRotation(p.rotation);
    transform().setPosition(p.position);
}

void OrbitCamera::lateUpdate() {
    if (!target.get()) return;
    const float dtS = engine().time().deltaTime();
    if (selfTurn) x += xSpeed * 0.5f * dtS;
    y = clampAngle(y, yMinLimit, yMaxLimit);
    place();
    // Self-turning resumes about one second after the last drag, which sets this timer to zero.
    if (selfTurnTime <= 1.0f) {
        selfTurnTime += dtS;
        if (selfTurnTime >= 1.0f) selfTurn = true;
    }
}

void OrbitCamera::drag(glm::vec2 deltaPx) {
    x += deltaPx.x * xSpeed * 0.02f;
    y -= deltaPx.y * ySpeed * 0.02f;
    y = clampAngle(y, yMinLimit, yMaxLimit);
    place();
    selfTurn = false;
    selfTurnTime = 0.0f;
}

} // namespace kit
