/*
 * Forwards a component's motion calls to the physics body of the first solid Collider on the same
 * object. The body id and the world are looked up afresh on each call, so a rebuilt body is picked
 * up by itself; the kinematic flag is the one piece of state kept in step here. Teleports and
 * kinematic switches also mark the body as synced with the physics system.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

namespace engine {

Collider* RigidBody::collider() const {
    for (Collider* c : gameObject().getComponents<Collider>())
        if (!c->isTrigger) return c;
    return nullptr;
}

BodyId RigidBody::bodyId() const {
    Collider* c = collider();
    return c ? c->bodyId() : BodyId{};
}

PhysicsWorld* RigidBody::world() const {
    PhysicsSystem* sys = engine().system<PhysicsSystem>();
    return sys ? &sys->world() : nullptr;
}

void RigidBody::awake() {
    Collider* c = collider();
    if (!c) {
        Log::error("RigidBody on " + gameObject().name() + ": no solid Collider on the object");
        return;
    }
    // Added after its collider made a static body: remake it as a moving one.
    PhysicsWorld* w = world();
    // Static is the one type remade here; with no world or no body yet there is nothing to
    // replace.
    if (w && !c->bodyId().isNull() && w->type(c->bodyId()) == BodyType::Static) c->rebuild();
}

void RigidBody::setKinematic(bool kinematic) {
    m_kinematic = kinematic;
    PhysicsWorld* w = world();
    const BodyId id = bodyId();
    if (!w || id.isNull()) return; // applied when the body is made
    w->setKinematic(id, kinematic);
    engine().system<PhysicsSystem>()->markSynced(id);
}

void RigidBody::teleport(glm::vec3 positionWS, glm::quat rotationWS) {
    // The transform is written before the early return, so the object moves even when it has no
    // body yet.
    transform().setPosition(positionWS);
    transform().setRotation(rotationWS);
    PhysicsWorld* w = world();
    const BodyId id = bodyId();
    if (!w || id.isNull()) return;
    w->teleport(id, positionWS, rotationWS);
    engine().system<PhysicsSystem>()->markSynced(id);
}

glm::vec3 RigidBody::velocity() const {
    PhysicsWorld* w = world();
    return w ? w->linearVelocity(bodyId()) : glm::vec3(0.0f);
}
// Velocity, force and impulse calls go straight to the world, with no transform write or sync
// mark.
void RigidBody::setVelocity(glm::vec3 velocityMs) {
    if (PhysicsWorld* w = world()) w->setLinearVelocity(bodyId(), velocityMs);
}
glm::vec3 RigidBody::angularVelocity() const {
    PhysicsWorld* w = world();
    return w ? w->angularVelocity(bodyId()) : glm::vec3(0.0f);
}
void RigidBody::setAngularVelocity(glm::vec3 radPerS) {
    if (PhysicsWorld* w = world()) w->setAngularVelocity(bodyId(), radPerS);
}
void RigidBody::addForce(glm::vec3 forceN) {
    if (PhysicsWorld* w = world()) w->applyCentralForce(bodyId(), forceN);
}
void RigidBody::addImpulse(glm::vec3 impulseNs) {
    if (PhysicsWorld* w = world()) w->applyCentralImpulse(bodyId(), impulseNs);
}

} // namespace engine
