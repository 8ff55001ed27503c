#pragma once
// Showroom camera: circles a target at a fixed distance, turning by itself until the player
// drags, and again one second after the last drag. Pitch stays within limits. Sets its own
// object's transform.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/physics_types.h"

namespace engine {
class GameObject;
}

namespace kit {

class OrbitCamera : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;
    float distance = 10.0f;
    float xSpeed = 250.0f; // degrees per unit of drag; the self-turn runs at half of it per second
    float ySpeed = 120.0f;
    float yMinLimit = -20.0f; // pitch, degrees (positive looks down at the target)
    float yMaxLimit = 80.0f;
    float x = 0.0f; // yaw, degrees
    float y = 0.0f; // pitch, degrees
    bool selfTurn = true;
    float selfTurnTime = 0.0f; // seconds since the last drag, counted up to 1

    // The pointer moved by deltaPx screen pixels (x right, y up) while dragging.
    void drag(glm::vec2 deltaPx);

    void start() override;
    void lateUpdate() override;

    // Wraps once past +-360, then clamps to [minDeg, maxDeg].
    static float clampAngle(float angleDeg, float minDeg, float maxDeg);
    // Camera pose at yaw/pitch on a sphere of `distanceM` around targetWS, looking at it.
    static engine::Pose orbitPose(glm::vec3 targetWS, float yawDeg, float pitchDeg, float distanceM);

  private:
    void place();
};

} // namespace kit
