/*
 * Each late update derives a goal pose from the car's pose and speed, then moves the camera part
 * of the way there. lateUpdate picks the object to follow, chaseGoal computes the goal, and follow
 * blends towards it from the current pose, unless a pending snap takes the goal whole. The blend
 * starts from the transform written last time, so that transform carries the smoothing from frame
 * to frame.
 */
#include "kit/camera/vehicle_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "kit/vehicle/player_vehicle.h"
#include "kit/vehicle/vehicle_controller.h"

namespace kit {

glm::quat VehicleCamera::lookRotation(glm::vec3 forward, glm::vec3 up) {
    if (glm::dot(forward, forward) < 1e-12f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-10f) r = glm::cross(glm::vec3(0, 0, 1), f); // looking straight up or down
    if (glm::dot(r, r) < 1e-10f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    // r, u and f form a right-handed set, as the quaternion conversion needs; u has unit length
    // because f and r are perpendicular unit vectors.
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

engine::Pose VehicleCamera::chaseGoal(const engine::Pose& car, float speedKmh, const ChaseSettings& s) {
    // fabs makes reversing widen the gap too. With the defaults, 100 km/h gives 6 + 2 = 8 m, and
    // the 11 m cap is reached at 250 km/h.
    const float distance = std::min(s.maxDistanceM, s.distanceM + std::fabs(speedKmh) * s.distancePerKmhM);
    const glm::vec3 up = car.rotation * glm::vec3(0, 1, 0);
    engine::Pose goal;
    goal.position = car.position + car.rotation * glm::vec3(0.0f, s.heightM, -distance);
    const glm::vec3 lookAt = car.position + up * s.lookHeightM;
    goal.rotation = lookRotation(lookAt - goal.position, up);
    return goal;
}

float VehicleCamera::followFactor(float dtS, float halfLifeS) {
    if (halfLifeS <= 0.0f) return 1.0f;
    if (dtS <= 0.0f) return 0.0f;
    // With a 0.1 s half-life, one 0.1 s step closes half the gap; two 0.05 s steps close 0.293 of
    // it each time and also leave half.
    return 1.0f - std::exp2(-dtS / halfLifeS);
}

engine::Pose VehicleCamera::follow(const engine::Pose& current, const engine::Pose& goal, float dtS,
                                   const ChaseSettings& s) {
    engine::Pose out;
    out.position = glm::mix(current.position, goal.position, followFactor(dtS, s.positionHalfLifeS));
    out.rotation = glm::slerp(current.rotation, goal.rotation, followFactor(dtS, s.rotationHalfLifeS));
    return out;
}

void VehicleCamera::lateUpdate() {
    engine::GameObject* followed = target.get();
    float speedKmh = 0.0f;
    if (!followed) {
        PlayerVehicle* registry = PlayerVehicle::find(engine());
        VehicleController* vc = registry ? registry->current() : nullptr;
        if (!vc) return;
        followed = &vc->gameObject();
        speedKmh = vc->speedKmh();
    } else if (auto* vc = followed->getComponent<VehicleController>()) {
        speedKmh = vc->speedKmh();
    }
    if (followed->isDestroyed()) return;
    const engine::Pose car{followed->transform().position(), followed->transform().rotation()};
    const engine::Pose goal = chaseGoal(car, speedKmh, settings);
    const engine::Pose now{transform().position(), transform().rotation()};
    // Unscaled: a paused game still lets the camera settle, never jump.
    const engine::Pose next =
        m_snap ? goal : follow(now, goal, engine().time().unscaledDeltaTime(), settings);
    // Cleared only here, so a snap requested while there is no car to follow waits for one.
    m_snap = false;
    transform().setPosition(next.position);
    transform().setRotation(next.rotation);
}

} // namespace kit
