#pragma once
// Makes an object's Collider a moving body: dynamic (mass, gravity, pushed by contacts, its
// transform written back smoothly for drawing) or kinematic (follows its transform and pushes
// others; a tween moving the transform moves the body and fires triggers).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Collider;
class PhysicsWorld;

class RigidBody : public Component {
public:
    // Read when the body is made; call collider's rebuild() after changing them later.
    float massKg = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    bool allowSleep = true;

    void setKinematic(bool kinematic);
    bool isKinematic() const { return m_kinematic; }
    // Moves the body and the object at once, velocities cleared, no smoothing streak.
    void teleport(glm::vec3 positionWS, glm::quat rotationWS);
    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 velocityMs);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(glm::vec3 radPerS);
    void addForce(glm::vec3 forceN);
    void addImpulse(glm::vec3 impulseNs);

    // The body of the first solid Collider on this object (null before it exists).
    BodyId bodyId() const;
    Collider* collider() const;

    void awake() override;

private:
    PhysicsWorld* world() const;
    bool m_kinematic = false;
};

} // namespace engine
