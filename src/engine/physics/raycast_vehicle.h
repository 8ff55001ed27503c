#pragma once
// Wheels on a chassis body: each wheel is a ray down from its suspension mount, with a spring,
// a damper and tyre friction, so a dynamic box drives like a car. The owner reads and sets the
// wheels from a hook that runs inside every world step (after integration); engine, gearbox and
// drag stay with the owner. Chassis space is x right, y up, z forward.
#include <functional>
#include <memory>
#include <vector>

#include "engine/physics/physics_types.h"

namespace engine {

class PhysicsWorld;

struct RaycastWheelDef {
    glm::vec3 mountCS{0.0f}; // where the suspension hangs, in chassis space
    float suspensionRestM = 0.6f;
    float radiusM = 0.35f;
    bool steered = false;
    float rollInfluence = 0.1f; // 0 = side forces at the centre of mass, 1 = at the contact
};

struct RaycastVehicleDef {
    float suspensionStiffness = 20.0f;
    float suspensionCompression = 4.4f; // damping while the spring is pushed in
    float suspensionDamping = 2.3f;     // damping while it extends
    float maxSuspensionTravelM = 0.5f;
    float frictionSlip = 10.5f;
    float maxSuspensionForceN = 6000.0f;
    std::vector<RaycastWheelDef> wheels;
};

struct RaycastWheel {
    Pose poseWS; // wheel centre, spinning and steered
    glm::vec3 mountWS{0.0f};
    bool inContact = false;
    float compressionM = 0.0f; // how far the spring is pushed in from rest (0 in the air)
};

// The chassis as the wheels see it this step.
struct ChassisFrame {
    glm::vec3 centreOfMassWS{0.0f};
    glm::vec3 velocityWS{0.0f};
    glm::vec3 forwardWS{0.0f, 0.0f, 1.0f};
    glm::vec3 upWS{0.0f, 1.0f, 0.0f};
};

class RaycastVehicle {
  public:
    using StepHook = std::function<void(float dtS)>;

    // The chassis must be a dynamic body; any other id gives a vehicle that stays inert. Wheel
    // rays see only solid bodies in the chassis's collision mask, never triggers or the chassis.
    RaycastVehicle(PhysicsWorld& world, BodyId chassis, const RaycastVehicleDef& def, StepHook onStep);
    ~RaycastVehicle();
    RaycastVehicle(const RaycastVehicle&) = delete;
    RaycastVehicle& operator=(const RaycastVehicle&) = delete;

    // False once the chassis body is gone (or never was one): every call then does nothing.
    bool attached() const;
    int wheelCount() const;

    void resetSuspension();
    // Puts the wheels under the chassis where it stands now (after it was moved by hand).
    void placeWheels();
    // The same, only when the chassis moved since the wheels were last placed (parked cars).
    void placeWheelsIfMoved();

    void setSteering(int wheel, float angleRad);
    void setEngineForce(int wheel, float forceN);
    void setBrake(int wheel, float impulseNs); // the largest friction impulse this step
    void setFrictionSlip(int wheel, float slip);
    // Casts the wheel rays and applies suspension and tyre forces for one step of dtS.
    void update(float dtS);

    RaycastWheel wheel(int index) const;
    ChassisFrame chassis() const;
    void applyChassisImpulse(glm::vec3 impulseNs);
    void applyChassisImpulse(glm::vec3 impulseNs, glm::vec3 atFromCentreOfMassWS);

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
