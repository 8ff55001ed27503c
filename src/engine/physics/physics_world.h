#pragma once
// The rigid-body world: bodies by handle, raycasts, trigger volumes with enter/leave events.
// It steps exactly the time it is given (the caller owns the fixed 1/60 s rhythm, see
// FixedStepper) and keeps the previous and current pose of every body for interpolated drawing.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/physics_types.h"

namespace engine {

class PhysicsWorld {
public:
    explicit PhysicsWorld(glm::vec3 gravity = {0.0f, -9.81f, 0.0f});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    BodyId createBody(const BodyDef& def);
    // Removing a body that sits in triggers queues their leave events; removing a trigger
    // queues a leave for everything inside it.
    void destroyBody(BodyId id);
    bool isValid(BodyId id) const;
    std::size_t bodyCount() const;

    // A disabled body is out of the simulation, queries and triggers, but keeps its state.
    void setEnabled(BodyId id, bool enabled);
    bool isEnabled(BodyId id) const;

    BodyType type(BodyId id) const;
    bool isTrigger(BodyId id) const;
    std::uint64_t userData(BodyId id) const;
    void setUserData(BodyId id, std::uint64_t data);
    int layer(BodyId id) const;

    Pose pose(BodyId id) const;
    // Kinematic bodies move here with the implied velocity (they push dynamic bodies);
    // dynamic bodies are warped and keep their velocity.
    void setPose(BodyId id, glm::vec3 position, glm::quat rotation);
    // Jump without a trace: velocity cleared, no interpolation streak.
    void teleport(BodyId id, glm::vec3 position, glm::quat rotation);
    glm::vec3 linearVelocity(BodyId id) const;
    glm::vec3 angularVelocity(BodyId id) const;
    void setLinearVelocity(BodyId id, glm::vec3 v);
    void setAngularVelocity(BodyId id, glm::vec3 w);
    void applyCentralForce(BodyId id, glm::vec3 forceN);
    void applyCentralImpulse(BodyId id, glm::vec3 impulseNs);

    // Dynamic bodies only: frozen (infinite mass, no motion) and back to dynamic.
    void setKinematic(BodyId id, bool kinematic);
    bool isKinematic(BodyId id) const;

    std::optional<RaycastHit> raycast(glm::vec3 from, glm::vec3 to, const RaycastFilter& filter = {}) const;
    std::optional<RaycastHit> raycast(glm::vec3 from, glm::vec3 to, std::uint32_t mask) const;

    // Sweeps an upright (Y axis) capsule, or a sphere, from one centre to another. Contacts the
    // shape is already moving away from are ignored, so a shape resting on a floor can leave it.
    std::optional<SweepHit> sweepCapsule(float radius, float totalHeight, glm::vec3 fromWS, glm::vec3 toWS,
                                         const RaycastFilter& filter = {}) const;
    std::optional<SweepHit> sweepSphere(float radius, glm::vec3 fromWS, glm::vec3 toWS,
                                        const RaycastFilter& filter = {}) const;

    // Advances by exactly dtS (<= 0 does nothing), then computes trigger transitions.
    void step(float dtS);
    std::uint64_t stepCount() const;
    // Body pairs near enough for the steps to work their contacts out: what collision costs.
    std::size_t contactPairCount() const;

    // Poses before and after the last step, blended by the stepper's alpha (0 = previous).
    Pose interpolatedPose(BodyId id, float alpha) const;

    // Events accumulate (across several steps if need be) until taken; order is deterministic.
    std::vector<TriggerEvent> takeTriggerEvents();
    // Recomputes trigger overlaps now (after teleports while paused, for instance).
    void refreshTriggers();
    bool isInside(BodyId trigger, BodyId other) const;

    glm::vec3 gravity() const;

private:
    friend struct PhysicsNative; // the rest of engine/physics, e.g. the raycast vehicle
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
