/*
 * Wraps a Bullet dynamics world behind generation-checked body handles and adds its own overlap
 * tracking for triggers. Bodies live in reusable slots; a handle is resolved through Impl::get on
 * every call, and the slot number is also stored in the Bullet object so that hits can be turned
 * back into handles. Each step runs Bullet once, shifts the previous and current poses used for
 * interpolation, then compares who is inside which trigger with the last pass and queues enter and
 * leave events until takeTriggerEvents collects them. Disabling or destroying a body queues its
 * leave events at once. Solid bodies pair up in Bullet's broadphase, while triggers sit there
 * without pairs and are looked up in a separate tree.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include <btBulletDynamicsCommon.h>

#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_native.h"

namespace engine {

// The factories fill just the fields their shape reads and leave the rest at the defaults. They
// check nothing: sizes are clamped and point or index lists are validated in buildShape, when a
// body is created.
ShapeDef ShapeDef::box(glm::vec3 half) {
    ShapeDef s;
    s.type = ShapeType::Box;
    s.halfExtents = half;
    return s;
}
ShapeDef ShapeDef::sphere(float r) {
    ShapeDef s;
    s.type = ShapeType::Sphere;
    s.radius = r;
    return s;
}
ShapeDef ShapeDef::capsule(float r, float totalHeight) {
    ShapeDef s;
    s.type = ShapeType::Capsule;
    s.radius = r;
    s.height = totalHeight;
    return s;
}
// The list is taken by value and moved in, so a caller that passes a temporary or moves its own
// vector pays for no copy.
ShapeDef ShapeDef::convexHull(std::vector<glm::vec3> pts) {
    ShapeDef s;
    s.type = ShapeType::ConvexHull;
    s.points = std::move(pts);
    return s;
}
ShapeDef ShapeDef::mesh(std::vector<glm::vec3> positions, std::vector<std::uint32_t> tris) {
    ShapeDef s;
    s.type = ShapeType::TriangleMesh;
    s.points = std::move(positions);
    s.indices = std::move(tris);
    return s;
}
ShapeDef ShapeDef::plane(glm::vec3 normal, float constant) {
    ShapeDef s;
    s.type = ShapeType::Plane;
    s.planeNormal = normal;
    s.planeConstant = constant;
    return s;
}

namespace {

// One slot of the world. A slot outlives the bodies that pass through it, with `generation`
// telling them apart. Bullet holds raw pointers into the shapes, mesh arrays and object kept here,
// so they must stay put until the object has left the world; moving a Body when the slot vector
// grows is fine, because the heap blocks themselves do not move.
struct Body {
    std::uint32_t generation = 1;
    bool alive = false;
    BodyType type = BodyType::Static;
    bool trigger = false;
    bool enabled = true;
    // `type` stays Dynamic while this is set, so the body keeps its place in the movers list and
    // can be given back its mass later.
    bool kinematicNow = false; // a dynamic body frozen by setKinematic
    bool allowSleep = true;
    int group = 1;
    int mask = -1;
    // Kept beside Bullet's own copy because freezing the body sets Bullet's mass and inertia to
    // zero; setKinematic restores them from here.
    float mass = 0.0f;
    btVector3 inertia{0, 0, 0};
    std::uint64_t userData = 0;
    std::unique_ptr<btCollisionShape> childShape; // wrapped by `shape` when offset
    std::unique_ptr<btCollisionShape> shape;
    // Stores only pointers into the two vectors below, which must therefore not be resized once
    // this exists.
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btCollisionObject> object;
    Pose previous;
    Pose current;
    // The order is by index, then generation. The binary searches and the merge in updateTriggers
    // depend on it.
    std::vector<BodyId> inside; // triggers: sorted ids of bodies overlapping now
    btDbvtNode* triggerLeaf = nullptr; // triggers while enabled: their box in the trigger tree

    // True for bodies whose poses the step records, which are the movers and all triggers, even
    // static ones.
    bool movable() const { return type != BodyType::Static || trigger; }
};

// Touching counts; separated-by-margin does not.
struct AnyContact : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // The tolerance is one millimetre: a gap of 0.0005 counts as touching, one of 0.01 does
        // not.
        if (cp.getDistance() <= btScalar(0.001)) hit = true;
        return 0;
    }
};

// Pairs in which the solver moves neither body (scenery against scenery, a kinematic body
// against scenery) give contacts nobody uses: they are not kept at all, so the steps neither
// pass over them nor work their contacts out. (A body switched between dynamic and kinematic
// re-enters the world, so its pairs are judged again.)
struct MovedPairsFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both sides must accept each other's layer. A body on layer 1 (group 2) with mask 1 never
        // pairs with another on layer 1, since 2 & 1 is 0. Triggers are added with mask 0 and so
        // fail here against everything.
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
            return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
    }
};

// Bullet's default pools hold 4096 contact manifolds and as many collision algorithms (4.4 MB,
// allocated up front); a whole autoplay of every lesson never has more than 7 manifolds at
// once. Past the pool Bullet allocates from the heap.
btDefaultCollisionConstructionInfo smallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

} // namespace

struct PhysicsWorld::Impl {
    // Declaration order matters: the world is built from pointers to the members above it, so they
    // must be constructed first and destroyed last.
    btDefaultCollisionConfiguration config{smallPools()};
    btCollisionDispatcher dispatcher{&config};
    MovedPairsFilter pairFilter;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<Body> bodies;
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> triggers; // slot indices, kept sorted
    // Slot indices of the bodies that can enter triggers (neither static nor triggers), sorted.
    std::vector<std::uint32_t> movers;
    // The enabled triggers' boxes, so the trigger pass asks each mover which triggers it may
    // touch instead of searching the whole world (mostly scenery) around every trigger.
    btDbvt triggerTree;
    // Sorting by trigger first groups the pairs per trigger slot, and by body within a group,
    // which is the order each `inside` list has.
    struct TriggerPair {
        std::uint32_t trigger;
        BodyId other;
        bool operator<(const TriggerPair& o) const {
            return trigger != o.trigger ? trigger < o.trigger : other < o.other;
        }
    };
    std::vector<TriggerPair> touching; // scratch of the trigger pass
    std::vector<std::uint32_t> nearTriggers; // scratch of the trigger pass
    std::vector<BodyId> now;                  // scratch of the trigger pass
    std::vector<TriggerEvent> events;
    std::uint64_t steps = 0;
    std::size_t live = 0;

    // Resolves a handle, or gives null if it is null, out of range or stale. A handle {4, 1} stops
    // matching once the body in slot 4 is destroyed, because the slot then has generation 2. The
    // pointer is into a vector, so it must not be held across createBody.
    Body* get(BodyId id) {
        if (id.generation == 0 || id.index >= bodies.size()) return nullptr;
        Body& b = bodies[id.index];
        return (b.alive && b.generation == id.generation) ? &b : nullptr;
    }
    // Casting away const is fine here because the lookup changes nothing.
    const Body* get(BodyId id) const { return const_cast<Impl*>(this)->get(id); }

    // Maps a Bullet object back to its handle. The index alone is not enough: an object put
    // straight into the native world may carry any user index, so the slot must also own this very
    // object. Anything else gives the null handle.
    BodyId idOf(const btCollisionObject* o) const {
        if (!o) return {};
        int index = o->getUserIndex();
        if (index < 0 || static_cast<std::size_t>(index) >= bodies.size()) return {};
        const Body& b = bodies[static_cast<std::size_t>(index)];
        if (!b.alive || b.object.get() != o) return {};
        return BodyId{static_cast<std::uint32_t>(index), b.generation};
    }

    // Requires the object's user index to be set already, since a trigger's leaf stores its slot
    // number. The leaf's box is computed from the current transform, so moves made while the body
    // was disabled are picked up.
    void addToWorld(Body& b) {
        if (btRigidBody* rb = btRigidBody::upcast(b.object.get())) {
            world.addRigidBody(rb, b.group, b.mask);
        } else {
            // Triggers make no broadphase pairs; the trigger pass has a tree of its own.
            world.addCollisionObject(b.object.get(), b.group, 0);
            b.triggerLeaf = triggerTree.insert(triggerBox(b), reinterpret_cast<void*>(
                                                                  static_cast<std::uintptr_t>(slotOf(b))));
        }
    }
    // Must run before the body's object is destroyed, because the Bullet world keeps a raw pointer
    // to it.
    void removeFromWorld(Body& b) {
        if (btRigidBody* rb = btRigidBody::upcast(b.object.get())) {
            world.removeRigidBody(rb);
        } else {
            world.removeCollisionObject(b.object.get());
            if (b.triggerLeaf) triggerTree.remove(b.triggerLeaf);
            b.triggerLeaf = nullptr;
        }
    }
    std::uint32_t slotOf(const Body& b) const { return static_cast<std::uint32_t>(b.object->getUserIndex()); }
    static btDbvtVolume triggerBox(const Body& b) {
        btVector3 mn, mx;
        b.object->getCollisionShape()->getAabb(b.object->getWorldTransform(), mn, mx);
        return btDbvtVolume::FromMM(mn, mx);
    }
    // After a trigger moved.
    void refitTrigger(Body& b) {
        // A disabled trigger has no leaf; its box is computed afresh when it is added again.
        if (!b.triggerLeaf) return;
        btDbvtVolume box = triggerBox(b);
        triggerTree.update(b.triggerLeaf, box);
    }

    Pose readPose(const Body& b) const {
        const btTransform& t = b.object->getWorldTransform();
        return Pose{toGlm(t.getOrigin()), toGlm(t.getRotation())};
    }

    // Leave events for every pair involving `id` (as trigger or as the one inside).
    void leaveAll(BodyId id) {
        // The body must still be alive, as its user data is copied into the events. Callers
        // therefore run this before they clear the slot.
        Body* self = get(id);
        if (!self) return;
        // A trigger has its own list to empty. Any other body keeps no list of the triggers it is
        // in, so every trigger has to be searched for it.
        if (self->trigger) {
            for (BodyId other : self->inside) {
                const Body* o = get(other);
                events.push_back({id, other, false, self->userData, o ? o->userData : 0});
            }
            self->inside.clear();
            return;
        }
        for (std::uint32_t t : triggers) {
            Body& trig = bodies[t];
            auto it = std::lower_bound(trig.inside.begin(), trig.inside.end(), id);
            if (it != trig.inside.end() && *it == id) {
                trig.inside.erase(it);
                events.push_back({BodyId{t, trig.generation}, id, false, trig.userData, self->userData});
            }
        }
    }

    // Who is inside which trigger now: each body that can enter asks the trigger tree which
    // boxes its broadphase box meets, and a contact test makes that exact; then each trigger's
    // list is compared with last time's, in trigger order, for the events.
    void updateTriggers() {
        struct NearTriggers : btDbvt::ICollide {
            std::vector<std::uint32_t>* out = nullptr;
            void Process(const btDbvtNode* leaf) override {
                // The leaf's data pointer holds the slot number itself, packed by addToWorld; it
                // is never dereferenced.
                out->push_back(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(leaf->data)));
            }
        };
        touching.clear();
        NearTriggers nearCb;
        nearCb.out = &nearTriggers;
        for (std::uint32_t m : movers) {
            Body& ob = bodies[m];
            // Disabled bodies had their leave events queued by setEnabled, so passing over them
            // here produces no second leave.
            if (!ob.enabled) continue;
            const auto* proxy = static_cast<const btDbvtProxy*>(ob.object->getBroadphaseHandle());
            if (!proxy || !proxy->leaf) continue;
            nearTriggers.clear();
            triggerTree.collideTV(triggerTree.m_root, proxy->leaf->volume, nearCb);
            const BodyId oid{m, ob.generation};
            for (std::uint32_t t : nearTriggers) {
                Body& trig = bodies[t];
                // Only the trigger's mask decides, not the mask of the body entering. With trigger
                // mask 6, a body on layer 1 (bit 2) is tested and one on layer 0 (bit 1) is
                // skipped before the costly contact test.
                if ((static_cast<std::uint32_t>(ob.group) & static_cast<std::uint32_t>(trig.mask)) == 0) continue;
                AnyContact contact;
                world.contactPairTest(trig.object.get(), ob.object.get(), contact);
                if (contact.hit) touching.push_back({t, oid});
            }
        }
        // The pairs were gathered mover by mover; sorting regroups them by trigger so that one
        // forward walk over `touching` serves all triggers.
        std::sort(touching.begin(), touching.end());
        auto pair = touching.begin();
        for (std::uint32_t t : triggers) {
            Body& trig = bodies[t];
            if (!trig.enabled) continue;
            const BodyId trigId{t, trig.generation};
            while (pair != touching.end() && pair->trigger < t) ++pair;
            now.clear();
            for (; pair != touching.end() && pair->trigger == t; ++pair) now.push_back(pair->other);
            // Diff against last time: both lists are sorted.
            auto a = trig.inside.begin();
            auto b = now.begin();
            while (a != trig.inside.end() || b != now.end()) {
                // A merge of two sorted lists: an id only in the old list has left, one only in
                // the new list has entered, one in both is silent. With inside {3, 5} and now {5,
                // 8} this gives leave 3, nothing for 5, then enter 8.
                if (b == now.end() || (a != trig.inside.end() && *a < *b)) {
                    const Body* o = get(*a);
                    events.push_back({trigId, *a, false, trig.userData, o ? o->userData : 0});
                    ++a;
                } else if (a == trig.inside.end() || *b < *a) {
                    // No null check is needed: the ids in `now` were built from live bodies
                    // earlier in this same pass.
                    events.push_back({trigId, *b, true, trig.userData, get(*b)->userData});
                    ++b;
                } else {
                    ++a;
                    ++b;
                }
            }
            // Swapping keeps both buffers allocated, so the next trigger reuses the old list's
            // memory as scratch.
            trig.inside.swap(now);
        }
    }

    // Fills b.shape and whatever it depends on, or logs and returns false with b.shape still null,
    // in which case createBody supplies a substitute. Sizes too small are raised to a minimum
    // instead of being refused.
    bool buildShape(Body& b, const BodyDef& def) {
        const ShapeDef& s = def.shape;
        const btVector3 offset = toBt(s.localOffset);
        const bool offsetUsed = glm::dot(s.localOffset, s.localOffset) > 0.0f;
        std::unique_ptr<btCollisionShape> shape;
        switch (s.type) {
        case ShapeType::Box:
            shape = std::make_unique<btBoxShape>(toBt(glm::max(s.halfExtents, glm::vec3(0.01f))));
            break;
        case ShapeType::Sphere:
            shape = std::make_unique<btSphereShape>(std::max(0.01f, s.radius));
            break;
        case ShapeType::Capsule:
            // Bullet wants the distance between the cap centres, not the total height: height 1.8
            // with radius 0.3 becomes 1.2. When the caps alone use up the height the result is 0,
            // which is a sphere.
            shape = std::make_unique<btCapsuleShape>(std::max(0.01f, s.radius),
                                                     std::max(0.0f, s.height - 2.0f * s.radius));
            break;
        case ShapeType::ConvexHull: {
            if (s.points.size() < 4) {
                Log::error("PhysicsWorld: convex hull needs at least 4 points");
                return false;
            }
            auto hull = std::make_unique<btConvexHullShape>();
            // The bounding box is left alone while points are added and worked out once
            // afterwards, instead of once per point.
            for (const glm::vec3& p : s.points)
                hull->addPoint(toBt(p), false);
            hull->recalcLocalAabb();
            shape = std::move(hull);
            break;
        }
        case ShapeType::TriangleMesh: {
            if (s.indices.size() < 3 || s.indices.size() % 3 != 0 || s.points.empty()) {
                Log::error("PhysicsWorld: triangle mesh needs positions and 3 indices per triangle");
                return false;
            }
            // Each index is checked before Bullet sees it, because Bullet reads the vertex array
            // without a bounds check of its own.
            for (std::uint32_t i : s.indices) {
                if (i >= s.points.size()) {
                    Log::error("PhysicsWorld: triangle mesh index out of range");
                    return false;
                }
                b.meshIndices.push_back(static_cast<int>(i));
            }
            // The offset is baked into the copied vertices, so a mesh needs no compound wrapper.
            // Copying into btScalar also makes the stride below right whatever precision Bullet is
            // built with.
            for (const glm::vec3& p : s.points) {
                b.meshVertices.push_back(p.x + s.localOffset.x);
                b.meshVertices.push_back(p.y + s.localOffset.y);
                b.meshVertices.push_back(p.z + s.localOffset.z);
            }
            b.meshData = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(b.meshIndices.size() / 3), b.meshIndices.data(),
                3 * static_cast<int>(sizeof(int)), static_cast<int>(s.points.size()), b.meshVertices.data(),
                3 * static_cast<int>(sizeof(btScalar)));
            b.shape = std::make_unique<btBvhTriangleMeshShape>(b.meshData.get(), true);
            return true;
        }
        case ShapeType::Plane: {
            glm::vec3 n = glm::normalize(s.planeNormal);
            // Shifting a plane only changes its constant: normal (0, 1, 0), constant 1 and offset
            // (0, 2, 0) give the plane y = 3.
            b.shape =
                std::make_unique<btStaticPlaneShape>(toBt(n), s.planeConstant + glm::dot(n, s.localOffset));
            return true;
        }
        }
        // Bullet shapes are centred on the body origin, so an offset shape becomes the one child
        // of a compound. The compound does not own its child, which is why childShape keeps it
        // alive. A single child needs no internal tree, hence the false.
        if (offsetUsed) {
            auto compound = std::make_unique<btCompoundShape>(false, 1);
            btTransform local = btTransform::getIdentity();
            local.setOrigin(offset);
            compound->addChildShape(local, shape.get());
            b.childShape = std::move(shape);
            b.shape = std::move(compound);
        } else {
            b.shape = std::move(shape);
        }
        return true;
    }
};

// The pair filter is installed before any body exists, so every pair is judged by it.
PhysicsWorld::PhysicsWorld(glm::vec3 gravity) : m_impl(std::make_unique<Impl>()) {
    m_impl->world.setGravity(toBt(gravity));
    m_impl->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&m_impl->pairFilter);
    // Sleeping and static bodies keep their boxes; every move outside the step updates its own.
    m_impl->world.setForceUpdateAllAabbs(false);
}

// Impl destroys its bodies before its Bullet world, and that world's destructor still visits the
// objects registered in it. They have to be taken out first. Disabled bodies are already out.
PhysicsWorld::~PhysicsWorld() {
    for (Body& b : m_impl->bodies) {
        if (b.alive && b.enabled) m_impl->removeFromWorld(b);
    }
}

// Always returns a valid handle: a shape that cannot be built or a type that does not suit it is
// logged and replaced.
BodyId PhysicsWorld::createBody(const BodyDef& def) {
    Impl& w = *m_impl;
    std::uint32_t index;
    if (!w.freeSlots.empty()) {
        index = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(w.bodies.size());
        w.bodies.emplace_back();
    }
    // Taken only after the vector has grown, since growth would leave an earlier reference
    // dangling.
    Body& b = w.bodies[index];
    const std::uint32_t generation = b.generation;
    // Clears whatever the slot's last body left, but the generation must survive or old handles to
    // this slot could match again.
    b = Body{};
    b.generation = generation;
    b.type = def.type;
    b.trigger = def.isTrigger;
    if (b.trigger && b.type == BodyType::Dynamic) b.type = BodyType::Kinematic;
    const bool concave = def.shape.type == ShapeType::TriangleMesh || def.shape.type == ShapeType::Plane;
    // A trigger is exempt because it is a plain collision object without mass or inertia.
    if (concave && b.type != BodyType::Static && !b.trigger) {
        Log::error("PhysicsWorld: triangle meshes and planes are static only");
        b.type = BodyType::Static;
    }
    if (!w.buildShape(b, def)) {
        b.shape = std::make_unique<btSphereShape>(0.1f); // keeps the handle usable
    }
    b.group = static_cast<int>(layerBit(def.layer));
    b.mask = static_cast<int>(def.mask);
    b.userData = def.userData;
    b.allowSleep = def.allowSleep;
    b.enabled = def.enabled;

    btTransform start(toBt(def.rotation), toBt(def.position));
    if (b.trigger) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(b.shape.get());
        object->setWorldTransform(start);
        object->setInterpolationWorldTransform(start);
        int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |= b.type == BodyType::Static ? btCollisionObject::CF_STATIC_OBJECT
                                            : btCollisionObject::CF_KINEMATIC_OBJECT;
        object->setCollisionFlags(object->getCollisionFlags() | flags);
        // Asleep, so the step leaves its box alone: a trigger moves only by setPose or teleport,
        // which refresh the box themselves.
        object->setActivationState(ISLAND_SLEEPING);
        b.object = std::move(object);
    } else {
        // Bullet treats zero mass as immovable, so a dynamic body gets at least 0.001 kg. The
        // other types need exactly 0.
        b.mass = b.type == BodyType::Dynamic ? std::max(0.001f, def.mass) : 0.0f;
        if (b.mass > 0.0f) b.shape->calculateLocalInertia(b.mass, b.inertia);
        btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.shape.get(), b.inertia);
        info.m_startWorldTransform = start;
        info.m_friction = def.friction;
        info.m_restitution = def.restitution;
        info.m_linearDamping = def.linearDamping;
        info.m_angularDamping = def.angularDamping;
        auto rb = std::make_unique<btRigidBody>(info);
        if (b.type == BodyType::Kinematic) {
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // A kinematic body must stay active, because Bullet skips sleeping ones when it
            // refreshes boxes and derives velocities from their moves.
            rb->setActivationState(DISABLE_DEACTIVATION);
        } else if (b.type == BodyType::Dynamic && !b.allowSleep) {
            rb->setActivationState(DISABLE_DEACTIVATION);
        }
        b.object = std::move(rb);
    }
    // Has to come before addToWorld, which reads the slot number back through slotOf; idOf relies
    // on it too.
    b.object->setUserIndex(static_cast<int>(index));
    b.alive = true;
    b.current = b.previous = Pose{def.position, def.rotation};
    if (b.enabled) w.addToWorld(b);
    // Inserting at the upper bound keeps the slot lists sorted even when a low slot is reused: 2
    // goes between 1 and 5. Membership follows trigger and type, which stay fixed for the body's
    // life, so destroyBody can count on finding the entry.
    if (b.trigger) {
        w.triggers.insert(std::upper_bound(w.triggers.begin(), w.triggers.end(), index), index);
    } else if (b.type != BodyType::Static) {
        w.movers.insert(std::upper_bound(w.movers.begin(), w.movers.end(), index), index);
    }
    ++w.live;
    return BodyId{index, b.generation};
}

// The order is fixed: leave events while the handle still resolves, then out of the Bullet world,
// then out of the slot lists, and only then is the slot cleared and freed. Stale and null handles
// are ignored.
void PhysicsWorld::destroyBody(BodyId id) {
    Impl& w = *m_impl;
    Body* b = w.get(id);
    if (!b) return;
    w.leaveAll(id);
    if (b->enabled) w.removeFromWorld(*b);
    if (b->trigger) w.triggers.erase(std::find(w.triggers.begin(), w.triggers.end(), id.index));
    if (!b->trigger && b->type != BodyType::Static)
        w.movers.erase(std::find(w.movers.begin(), w.movers.end(), id.index));
    // When the counter wraps it skips 0, which marks a null handle.
    const std::uint32_t nextGeneration = b->generation + 1 == 0 ? 1 : b->generation + 1;
    *b = Body{};
    b->generation = nextGeneration;
    w.freeSlots.push_back(id.index);
    --w.live;
}

bool PhysicsWorld::isValid(BodyId id) const {
    return m_impl->get(id) != nullptr;
}
std::size_t PhysicsWorld::bodyCount() const {
    return m_impl->live;
}

// A disabled body keeps its slot, handle and pose but is outside the Bullet world, so nothing hits
// it and it enters no trigger. Setting the state it already has does nothing, which prevents a
// double add or removal.
void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
    Body* b = m_impl->get(id);
    if (!b || b->enabled == enabled) return;
    if (!enabled) {
        m_impl->leaveAll(id);
        m_impl->removeFromWorld(*b);
    } else {
        m_impl->addToWorld(*b);
        // Only what the solver moves wakes up: a static body woken stays awake for good (nothing
        // puts it back to sleep), and every pair it has is then worked out again at each step.
        if (btRigidBody* rb = btRigidBody::upcast(b->object.get()); rb && b->type == BodyType::Dynamic)
            rb->activate(true);
    }
    b->enabled = enabled;
}

bool PhysicsWorld::isEnabled(BodyId id) const {
    const Body* b = m_impl->get(id);
    return b && b->enabled;
}

BodyType PhysicsWorld::type(BodyId id) const {
    const Body* b = m_impl->get(id);
    if (!b) return BodyType::Static;
    // A dynamic body frozen by setKinematic reports Kinematic until it is released.
    return b->kinematicNow ? BodyType::Kinematic : b->type;
}
bool PhysicsWorld::isTrigger(BodyId id) const {
    const Body* b = m_impl->get(id);
    return b && b->trigger;
}
std::uint64_t PhysicsWorld::userData(BodyId id) const {
    const Body* b = m_impl->get(id);
    return b ? b->userData : 0;
}
void PhysicsWorld::setUserData(BodyId id, std::uint64_t data) {
    if (Body* b = m_impl->get(id)) b->userData = data;
}
int PhysicsWorld::layer(BodyId id) const {
    const Body* b = m_impl->get(id);
    if (!b) return 0;
    // The group is a single bit, so its position is the layer: group 8 gives 3. The cast matters
    // for layer 31, whose bit makes the int negative.
    return static_cast<int>(std::countr_zero(static_cast<std::uint32_t>(b->group)));
}

// The pose Bullet holds right now, without blending; a dead handle gives the origin with no
// rotation.
Pose PhysicsWorld::pose(BodyId id) const {
    const Body* b = m_impl->get(id);
    return b ? m_impl->readPose(*b) : Pose{};
}

// Moves a body without touching its velocity. For movers and triggers the recorded poses are left
// to the next step, so drawing blends from the old place to the new one; teleport is the call that
// jumps.
void PhysicsWorld::setPose(BodyId id, glm::vec3 position, glm::quat rotation) {
    Body* b = m_impl->get(id);
    if (!b) return;
    btTransform t(toBt(rotation), toBt(position));
    b->object->setWorldTransform(t);
    btRigidBody* rb = btRigidBody::upcast(b->object.get());
    // For a kinematic body the old interpolation transform is kept on purpose: Bullet takes the
    // difference as its velocity, so a move of 0.1 m before a 0.02 s step pushes others at 5 m/s.
    const bool kinematic = b->kinematicNow || b->type == BodyType::Kinematic;
    if (!kinematic || !rb) {
        // Warps (dynamic, static, triggers) leave no implied velocity behind.
        b->object->setInterpolationWorldTransform(t);
    }
    if (rb && !kinematic && b->type == BodyType::Dynamic) rb->activate(true);
    if (b->type == BodyType::Static && !b->trigger) b->current = b->previous = Pose{position, rotation};
    // A disabled body has no broadphase box to refresh.
    if (b->enabled) m_impl->world.updateSingleAabb(b->object.get());
    if (b->trigger) m_impl->refitTrigger(*b);
}

// Jumps to a pose and forgets all motion. Unlike setPose it also clears velocities and pending
// forces, and it leaves a kinematic body no implied velocity.
void PhysicsWorld::teleport(BodyId id, glm::vec3 position, glm::quat rotation) {
    Body* b = m_impl->get(id);
    if (!b) return;
    btTransform t(toBt(rotation), toBt(position));
    b->object->setWorldTransform(t);
    b->object->setInterpolationWorldTransform(t);
    if (btRigidBody* rb = btRigidBody::upcast(b->object.get())) {
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        rb->clearForces();
        if (b->type == BodyType::Dynamic && !b->kinematicNow) rb->activate(true);
    }
    // Setting both poses makes interpolation return the new place at any alpha, so the body is not
    // drawn gliding across the gap.
    b->current = b->previous = Pose{position, rotation};
    if (b->enabled) m_impl->world.updateSingleAabb(b->object.get());
    if (b->trigger) m_impl->refitTrigger(*b);
}

glm::vec3 PhysicsWorld::linearVelocity(BodyId id) const {
    const Body* b = m_impl->get(id);
    const btRigidBody* rb = b ? btRigidBody::upcast(b->object.get()) : nullptr;
    return rb ? toGlm(rb->getLinearVelocity()) : glm::vec3(0.0f);
}
glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    const Body* b = m_impl->get(id);
    const btRigidBody* rb = b ? btRigidBody::upcast(b->object.get()) : nullptr;
    return rb ? toGlm(rb->getAngularVelocity()) : glm::vec3(0.0f);
}
void PhysicsWorld::setLinearVelocity(BodyId id, glm::vec3 v) {
    // Static, kinematic and frozen bodies ignore the call. A body that accepts it is woken, since
    // Bullet does not move a sleeping one; the three methods below work alike.
    if (btRigidBody* rb = PhysicsNative::body(*this, id); rb && !rb->isStaticOrKinematicObject()) {
        rb->setLinearVelocity(toBt(v));
        rb->activate(true);
    }
}
void PhysicsWorld::setAngularVelocity(BodyId id, glm::vec3 w) {
    if (btRigidBody* rb = PhysicsNative::body(*this, id); rb && !rb->isStaticOrKinematicObject()) {
        rb->setAngularVelocity(toBt(w));
        rb->activate(true);
    }
}
void PhysicsWorld::applyCentralForce(BodyId id, glm::vec3 forceN) {
    if (btRigidBody* rb = PhysicsNative::body(*this, id); rb && !rb->isStaticOrKinematicObject()) {
        // The force acts over the next step only, as Bullet clears forces after stepping, so a
        // lasting push must be applied before each step. 10 N on 2 kg for 0.02 s adds 0.1 m/s.
        rb->applyCentralForce(toBt(forceN));
        rb->activate(true);
    }
}
void PhysicsWorld::applyCentralImpulse(BodyId id, glm::vec3 impulseNs) {
    if (btRigidBody* rb = PhysicsNative::body(*this, id); rb && !rb->isStaticOrKinematicObject()) {
        // Changes the velocity at once, whatever the step length: 10 Ns on 2 kg adds 5 m/s.
        rb->applyCentralImpulse(toBt(impulseNs));
        rb->activate(true);
    }
}

// Freezes a dynamic body or lets it go again; bodies created as another type are ignored. It
// leaves the Bullet world directly and not through setEnabled, so no leave events are queued and
// the body still counts as inside its triggers.
void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    Body* b = m_impl->get(id);
    if (!b || b->type != BodyType::Dynamic || b->kinematicNow == kinematic) return;
    btRigidBody* rb = btRigidBody::upcast(b->object.get());
    if (!rb) return;
    // Re-adding refreshes Bullet's static/dynamic bookkeeping for the body.
    if (b->enabled) m_impl->removeFromWorld(*b);
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->clearForces();
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
    if (kinematic) {
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(0, btVector3(0, 0, 0));
        // Forced because the ordinary setter refuses to change a body that is in
        // DISABLE_DEACTIVATION; without that, the release below could not return it to ACTIVE_TAG
        // and it would never sleep again.
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->setCollisionFlags(rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(b->mass, b->inertia);
        rb->forceActivationState(b->allowSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        rb->setDeactivationTime(0);
    }
    rb->updateInertiaTensor();
    b->kinematicNow = kinematic;
    if (b->enabled) {
        // Comes after the mass and flags are set, because Bullet reads them on adding to decide
        // how to list the body and whether it gets gravity.
        m_impl->addToWorld(*b);
        rb->activate(true);
    }
}

bool PhysicsWorld::isKinematic(BodyId id) const {
    const Body* b = m_impl->get(id);
    return b && (b->kinematicNow || b->type == BodyType::Kinematic);
}

namespace {
// Shared by rays and sweeps. It looks at the body's layer but not at the body's own mask, which is
// why triggers, stored with mask 0, can still be found when hitTriggers is set.
bool passesFilter(const PhysicsWorld& owner, const RaycastFilter& filter, const btBroadphaseProxy* proxy) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!filter.hitTriggers && !o->hasContactResponse()) return false;
    if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & filter.mask) == 0) return false;
    // With nothing to ignore, the lookup of the handle is saved for every candidate.
    if (filter.ignore.isNull() && filter.ignoreToo.empty()) return true;
    const BodyId body = PhysicsNative::bodyOf(owner, o);
    return body != filter.ignore && std::ranges::find(filter.ignoreToo, body) == filter.ignoreToo.end();
}

struct FilteredRay : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorld* owner;
    RaycastFilter filter;
    FilteredRay(const btVector3& a, const btVector3& b, const PhysicsWorld* w, const RaycastFilter& f)
        : ClosestRayResultCallback(a, b), owner(w), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return passesFilter(*owner, filter, proxy);
    }
};

struct FilteredSweep : btCollisionWorld::ClosestConvexResultCallback {
    const PhysicsWorld* owner;
    RaycastFilter filter;
    btVector3 direction;
    FilteredSweep(const btVector3& a, const btVector3& b, const PhysicsWorld* w, const RaycastFilter& f)
        : ClosestConvexResultCallback(a, b), owner(w), filter(f), direction((b - a).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return passesFilter(*owner, filter, proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A touching surface the motion leaves or slides along must not stop it.
        if (n.dot(direction) > btScalar(-1e-4)) return btScalar(1);
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

std::optional<SweepHit> sweepShape(const PhysicsWorld& owner, const btCollisionWorld& world,
                                   const btConvexShape& shape, glm::vec3 from, glm::vec3 to,
                                   const RaycastFilter& filter) {
    // A path shorter than about a micrometre has no usable direction to normalize, so it reports
    // no hit.
    if (glm::dot(to - from, to - from) < 1e-12f) return std::nullopt;
    // Both ends have no rotation, so the shape slides without turning and a capsule stays upright.
    const btTransform a(btQuaternion::getIdentity(), toBt(from));
    const btTransform b(btQuaternion::getIdentity(), toBt(to));
    FilteredSweep cb(a.getOrigin(), b.getOrigin(), &owner, filter);
    world.convexSweepTest(&shape, a, b, cb);
    if (!cb.hasHit()) return std::nullopt;
    SweepHit hit;
    hit.body = PhysicsNative::bodyOf(owner, cb.m_hitCollisionObject);
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = toGlm(cb.m_hitNormalWorld.normalized());
    hit.fraction = cb.m_closestHitFraction;
    return hit;
}
} // namespace

std::optional<SweepHit> PhysicsWorld::sweepCapsule(float radius, float totalHeight, glm::vec3 fromWS,
                                                   glm::vec3 toWS, const RaycastFilter& filter) const {
    // Same conversion from total height to cap distance as in buildShape, so a swept capsule
    // matches a body of the same size.
    const btCapsuleShape shape(std::max(0.01f, radius), std::max(0.0f, totalHeight - 2.0f * radius));
    return sweepShape(*this, m_impl->world, shape, fromWS, toWS, filter);
}

std::optional<SweepHit> PhysicsWorld::sweepSphere(float radius, glm::vec3 fromWS, glm::vec3 toWS,
                                                  const RaycastFilter& filter) const {
    const btSphereShape shape(std::max(0.01f, radius));
    return sweepShape(*this, m_impl->world, shape, fromWS, toWS, filter);
}

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 from, glm::vec3 to,
                                                const RaycastFilter& filter) const {
    FilteredRay cb(toBt(from), toBt(to), this, filter);
    m_impl->world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    if (!cb.hasHit()) return std::nullopt;
    RaycastHit hit;
    hit.body = PhysicsNative::bodyOf(*this, cb.m_collisionObject);
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = toGlm(cb.m_hitNormalWorld.normalized());
    hit.fraction = cb.m_closestHitFraction;
    // Looked up through the handle, so an object this world does not own reports 0.
    hit.userData = userData(hit.body);
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 from, glm::vec3 to, std::uint32_t mask) const {
    RaycastFilter f;
    f.mask = mask;
    return raycast(from, to, f);
}

// Zero, negative and NaN durations are all refused by the negated test and count no step.
void PhysicsWorld::step(float dtS) {
    if (!(dtS > 0.0f)) return;
    Impl& w = *m_impl;
    // With no substeps allowed Bullet advances by exactly dtS in one go, keeping no leftover time;
    // the caller is the one that fixes the step length.
    w.world.stepSimulation(dtS, 0, dtS);
    ++w.steps;
    for (const std::vector<std::uint32_t>* moving : {&w.movers, &w.triggers})
        for (std::uint32_t i : *moving) {
            Body& b = w.bodies[i];
            // The shift must come before the read, or both poses would be the new one and nothing
            // would be blended.
            b.previous = b.current;
            b.current = w.readPose(b);
        }
    // Runs after the bodies have moved, so events reflect where this step left them.
    w.updateTriggers();
}

std::uint64_t PhysicsWorld::stepCount() const {
    return m_impl->steps;
}

// Counts pairs whose broadphase boxes overlap, which need not touch. Triggers, and pairs that the
// solver would not move, are not included.
std::size_t PhysicsWorld::contactPairCount() const {
    return static_cast<std::size_t>(m_impl->broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
}

Pose PhysicsWorld::interpolatedPose(BodyId id, float alpha) const {
    const Body* b = m_impl->get(id);
    if (!b) return {};
    // The step records no poses for static scenery, so its pose is read directly.
    if (!b->movable()) return m_impl->readPose(*b);
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    // From x = 2 to x = 4 an alpha of 0.25 gives 2.5. Values outside 0 to 1 are clamped, so
    // nothing is drawn beyond the two known poses.
    return Pose{glm::mix(b->previous.position, b->current.position, a),
                glm::slerp(b->previous.rotation, b->current.rotation, a)};
}

// Hands over the queue and leaves it empty, so each event is delivered once. Events pile up across
// steps until someone takes them.
std::vector<TriggerEvent> PhysicsWorld::takeTriggerEvents() {
    std::vector<TriggerEvent> out;
    out.swap(m_impl->events);
    return out;
}

// Runs the trigger pass without stepping. As it reports only changes from the last pass, a second
// call with nothing moved queues nothing.
void PhysicsWorld::refreshTriggers() {
    m_impl->updateTriggers();
}

// Answers from the last trigger pass, so a move made since then is not seen yet.
bool PhysicsWorld::isInside(BodyId trigger, BodyId other) const {
    const Body* t = m_impl->get(trigger);
    if (!t || !t->trigger) return false;
    return std::binary_search(t->inside.begin(), t->inside.end(), other);
}

glm::vec3 PhysicsWorld::gravity() const {
    return toGlm(m_impl->world.getGravity());
}

btDiscreteDynamicsWorld& PhysicsNative::world(PhysicsWorld& w) {
    return w.m_impl->world;
}
// Null for a dead handle and also for a trigger, which is not a rigid body.
btRigidBody* PhysicsNative::body(PhysicsWorld& w, BodyId id) {
    Body* b = w.m_impl->get(id);
    return b ? btRigidBody::upcast(b->object.get()) : nullptr;
}
BodyId PhysicsNative::bodyOf(const PhysicsWorld& w, const btCollisionObject* object) {
    return w.m_impl->idOf(object);
}

} // namespace engine
