/*
 * Builds one physics body from the component's shape fields and ties it to the object's life. The
 * body is made and registered in awake, switched by onEnable and onDisable, and removed through
 * destroyBody; a null m_body means there is none. The shape setters only write fields, so changes
 * made after awake need rebuild().
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {
// Column lengths include the scale of all parents and are never negative, so a mirrored axis loses
// its sign.
glm::vec3 worldScale(const Transform& t) {
    const glm::mat4 m = t.localToWorld();
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}
} // namespace

Collider& Collider::setBox(glm::vec3 fullSize, glm::vec3 centre) {
    shape = ColliderShape::Box;
    size = fullSize;
    center = centre;
    return *this;
}
Collider& Collider::setSphere(float r, glm::vec3 centre) {
    shape = ColliderShape::Sphere;
    radius = r;
    center = centre;
    return *this;
}
Collider& Collider::setCapsule(float r, float totalHeight, glm::vec3 centre) {
    shape = ColliderShape::Capsule;
    radius = r;
    height = totalHeight;
    center = centre;
    return *this;
}
Collider& Collider::setMesh(MeshId id) {
    shape = ColliderShape::Mesh;
    mesh = id;
    return *this;
}
Collider& Collider::setTrigger(bool trigger) {
    isTrigger = trigger;
    return *this;
}

PhysicsSystem* Collider::physics() const {
    return engine().system<PhysicsSystem>();
}

ShapeDef Collider::makeShape() const {
    const glm::vec3 s = worldScale(transform());
    ShapeDef def;
    switch (shape) {
    case ColliderShape::Box:
        // Half extents: an edge of 2 at world scale 3 gives 3.
        def = ShapeDef::box(glm::abs(size) * 0.5f * s);
        break;
    case ColliderShape::Sphere:
        // A sphere can't stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 3)
        // becomes 1.5.
        def = ShapeDef::sphere(radius * std::max({s.x, s.y, s.z}));
        break;
    case ColliderShape::Capsule:
        def = ShapeDef::capsule(radius * std::max(s.x, s.z), height * s.y);
        break;
    case ColliderShape::Mesh: {
        const MeshData* data = engine().meshes().get(mesh);
        if (engine().meshes().cpuCopyReleased(mesh)) {
            // A builder's mistake that would otherwise read as a missing mesh.
            Log::error("Collider on " + gameObject().name() + ": mesh " + std::to_string(mesh) +
                       " was registered to be drawn only (CpuCopy::UntilUploaded), its triangles are gone");
            def = ShapeDef::box(glm::vec3(0.05f));
            break;
        }
        if (!data || data->indices.size() < 3) {
            Log::error("Collider on " + gameObject().name() + ": mesh " + std::to_string(mesh) +
                       " not found or empty");
            def = ShapeDef::box(glm::vec3(0.05f));
            break;
        }
        std::vector<glm::vec3> points;
        points.reserve(data->positions.size());
        // Scale is baked into the copied points, so a mesh body has to be rebuilt when the
        // object's scale changes.
        for (const glm::vec3& p : data->positions)
            points.push_back(p * s);
        def = ShapeDef::mesh(std::move(points), data->indices);
        break;
    }
    }
    // The centre scales with the shape but is not rotated here, since the body gets the object's
    // rotation separately.
    def.localOffset = center * s;
    return def;
}

void Collider::awake() {
    PhysicsSystem* sys = physics();
    if (!sys) {
        if (!m_missingSystemLogged)
            Log::error("Collider on " + gameObject().name() + ": no PhysicsSystem registered");
        m_missingSystemLogged = true;
        return;
    }
    if (!m_body.isNull()) return;

    BodyDef def;
    def.shape = makeShape();
    def.isTrigger = isTrigger;
    def.layer = gameObject().layer();
    def.mask = mask;
    def.friction = friction;
    def.restitution = restitution;
    def.position = transform().position();
    def.rotation = transform().rotation();
    def.enabled = enabled() && gameObject().activeInHierarchy() && !gameObject().isDestroyed();

    // The first solid collider carries the RigidBody; other colliders of a moving object
    // follow its transform kinematically.
    RigidBody* rb = gameObject().getComponent<RigidBody>();
    // Triggers are passed over: with a trigger, a box and a sphere in getComponents order, the box
    // is primary and the sphere follows kinematically.
    bool primary = false;
    if (rb && !isTrigger) {
        for (Collider* c : gameObject().getComponents<Collider>())
            if (!c->isTrigger) {
                primary = c == this;
                break;
            }
    }
    if (primary) {
        def.type = BodyType::Dynamic;
        def.mass = rb->massKg;
        def.linearDamping = rb->linearDamping;
        def.angularDamping = rb->angularDamping;
        def.allowSleep = rb->allowSleep;
    } else {
        // A further solid collider beside a RigidBody has to move with the object, so it can't be
        // static.
        def.type = (isTrigger || rb) ? BodyType::Kinematic : BodyType::Static;
    }
    PhysicsWorld& world = sys->world();
    m_body = world.createBody(def);
    // The body is created as dynamic with its mass and damping, and only then switched to
    // kinematic.
    if (primary && rb->isKinematic()) world.setKinematic(m_body, true);
    sys->registerCollider(*this, m_body);
}

void Collider::rebuild() {
    destroyBody();
    if (gameObject().activeInHierarchy() && !gameObject().isDestroyed()) awake();
}

void Collider::destroyBody() {
    if (m_body.isNull()) return;
    PhysicsSystem* sys = physics();
    // m_body is cleared before any event goes out, so a trigger handler that ends up here again
    // returns at the null check instead of destroying the body twice.
    const BodyId id = m_body;
    m_body = {};
    if (!sys) return;
    sys->world().destroyBody(id);
    // Delivery comes before unregistering because it looks colliders up by id; the other way
    // round, the leave events of this body would find no collider and be dropped.
    sys->deliverTriggerEvents();
    sys->unregisterCollider(id);
}

void Collider::onEnable() {
    PhysicsSystem* sys = physics();
    if (!sys || m_body.isNull()) return;
    if (!gameObject().activeInHierarchy() || gameObject().isDestroyed()) return;
    sys->world().setEnabled(m_body, true);
    // Has to follow setEnabled, as the sync skips disabled bodies. It warps the body to the
    // transform if the object moved while it was off.
    sys->resync(m_body);
}

void Collider::onDisable() {
    PhysicsSystem* sys = physics();
    // A body that is already off has nothing to switch, so no second delivery is started.
    if (!sys || m_body.isNull() || !sys->world().isEnabled(m_body)) return;
    sys->world().setEnabled(m_body, false);
    sys->deliverTriggerEvents();
}

void Collider::onDestroy() {
    destroyBody();
}

} // namespace engine
