#pragma once
// Chase camera for the driven car: sits behind and above it, backs off as speed grows and
// follows with a little lag. Sets its own object's transform in lateUpdate, after the car
// has moved; the main camera rides on it (parented to this object or one of its children).
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/physics_types.h"

namespace engine {
class GameObject;
}

namespace kit {

struct ChaseSettings {
    float distanceM = 6.0f;        // behind the car at a standstill
    float distancePerKmhM = 0.02f; // extra distance per km/h
    float maxDistanceM = 11.0f;
    float heightM = 2.0f;            // above the car's origin, in the car's frame
    float lookHeightM = 1.0f;        // the point looked at, above the car's origin
    float positionHalfLifeS = 0.10f; // time to close half the gap to the goal
    float rotationHalfLifeS = 0.08f;
};

class VehicleCamera : public engine::Component {
  public:
    ChaseSettings settings;
    // Follows this object when set; otherwise the player's vehicle.
    engine::Ref<engine::GameObject> target;

    // The next update jumps straight to the goal (after a teleport or on switching cars).
    void snap() { m_snap = true; }

    void lateUpdate() override;

    // Where the camera wants to be for a car at `car` driving at speedKmh.
    static engine::Pose chaseGoal(const engine::Pose& car, float speedKmh, const ChaseSettings& settings);
    // Share of the remaining gap closed within dtS, for a given half-life (frame-rate independent).
    static float followFactor(float dtS, float halfLifeS);
    static engine::Pose follow(const engine::Pose& current, const engine::Pose& goal, float dtS,
                               const ChaseSettings& settings);
    // Rotation whose +z looks along `forward` with +y as close to `up` as possible.
    static glm::quat lookRotation(glm::vec3 forward, glm::vec3 up);

  private:
    bool m_snap = true;
};

} // namespace kit
