#pragma once
// Bullet objects behind a PhysicsWorld, for the code of engine/physics only (the raycast vehicle,
// the world's own query callbacks). Nothing outside this folder includes it.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_world.h"

namespace engine {

struct PhysicsNative {
    static btDiscreteDynamicsWorld& world(PhysicsWorld& w);
    static btRigidBody* body(PhysicsWorld& w, BodyId id); // null for triggers and stale ids
    static BodyId bodyOf(const PhysicsWorld& w, const btCollisionObject* object);
};

} // namespace engine
