/*
 * Wraps Bullet's btRaycastVehicle around one chassis body of a PhysicsWorld. The constructor
 * builds the wheels and registers a step action, and from then on each world step calls the
 * owner's hook. The action itself moves no wheels: rays, suspension and tyre forces run when
 * update() is called, using the steering, engine and brake values set before it. Control calls
 * look the chassis handle up again, so they turn into no-ops once the body is destroyed. The
 * PhysicsWorld must outlive the vehicle.
 */
#include "engine/physics/raycast_vehicle.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_native.h"

namespace engine {

namespace {

struct SolidOnlyRay : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* self;
    SolidOnlyRay(const btVector3& from, const btVector3& to, const btCollisionObject* chassis, int group,
                 int mask)
        : ClosestRayResultCallback(from, to), self(chassis) {
        m_collisionFilterGroup = group;
        m_collisionFilterMask = mask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self || !object->hasContactResponse()) return false;
        // One-way filter: the chassis mask must contain the object's group, and the object's own
        // mask is not asked. Mask 6 accepts group 4 (4 & 6 = 4) but rejects group 1 (1 & 6 = 0).
        return (proxy->m_collisionFilterGroup & m_collisionFilterMask) != 0;
    }
};

struct WheelRaycaster : btVehicleRaycaster {
    btDynamicsWorld* world = nullptr;
    btRigidBody* chassis = nullptr;

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        // A body outside the broadphase has no proxy, so the ray falls back to Bullet's default
        // group and a mask that accepts every group.
        const btBroadphaseProxy* proxy = chassis->getBroadphaseHandle();
        const int group = proxy ? proxy->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
        const int mask = proxy ? proxy->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
        SolidOnlyRay ray(from, to, chassis, group, mask);
        world->rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        // Bullet makes the ray as long as rest length plus wheel radius. With 0.6 + 0.35 = 0.95 m,
        // a hit at fraction 0.8 is 0.76 m down, which leaves 0.76 - 0.35 = 0.41 m of suspension,
        // or 0.19 m of compression.
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }
};

// Runs the owner's hook inside the world step, where Bullet runs its own vehicle.
struct StepAction : btActionInterface {
    RaycastVehicle::StepHook hook;
    void updateAction(btCollisionWorld*, btScalar dtS) override {
        if (hook) hook(static_cast<float>(dtS));
    }
    void debugDraw(btIDebugDraw*) override {}
};

float compression(const btWheelInfo& w) {
    return w.m_raycastInfo.m_isInContact ? w.getSuspensionRestLength() - w.m_raycastInfo.m_suspensionLength
                                         : 0.0f;
}

} // namespace

struct RaycastVehicle::Impl {
    PhysicsWorld* owner = nullptr;
    BodyId chassisId;
    btDiscreteDynamicsWorld* world = nullptr;
    btRigidBody* chassis = nullptr;
    WheelRaycaster raycaster;
    btRaycastVehicle::btVehicleTuning tuning;
    // Declared after raycaster so that it is destroyed first, since it holds a pointer to it.
    std::unique_ptr<btRaycastVehicle> vehicle;
    StepAction action;
    bool wheelsPlaced = false;
    btTransform wheelsPlacedAt = btTransform::getIdentity();

    // The cached pointer is compared, not followed, so the test still works after the body is
    // destroyed.
    bool live() const { return vehicle && PhysicsNative::body(*owner, chassisId) == chassis; }
    bool has(int wheel) const { return live() && wheel >= 0 && wheel < vehicle->getNumWheels(); }
};

RaycastVehicle::RaycastVehicle(PhysicsWorld& world, BodyId chassis, const RaycastVehicleDef& def,
                               StepHook onStep)
    : m_impl(std::make_unique<Impl>()) {
    Impl& im = *m_impl;
    im.owner = &world;
    im.chassisId = chassis;
    im.world = &PhysicsNative::world(world);
    im.chassis = PhysicsNative::body(world, chassis);
    // Leaves vehicle null and no action registered, the state that live() and the destructor test
    // for.
    if (!im.chassis) return;
    im.raycaster.world = im.world;
    im.raycaster.chassis = im.chassis;

    btRaycastVehicle::btVehicleTuning& vt = im.tuning;
    vt.m_suspensionStiffness = def.suspensionStiffness;
    vt.m_suspensionCompression = def.suspensionCompression;
    vt.m_suspensionDamping = def.suspensionDamping;
    vt.m_maxSuspensionTravelCm = def.maxSuspensionTravelM * 100.0f;
    vt.m_frictionSlip = def.frictionSlip;
    vt.m_maxSuspensionForce = def.maxSuspensionForceN;

    im.vehicle = std::make_unique<btRaycastVehicle>(vt, im.chassis, &im.raycaster);
    im.vehicle->setCoordinateSystem(0, 1, 2);
    const btVector3 down(0, -1, 0);
    // Up crossed with this axle gives forward: (0,1,0) x (-1,0,0) = (0,0,1). A +x axle would turn
    // it to -z.
    const btVector3 axle(-1, 0, 0);
    for (const RaycastWheelDef& w : def.wheels) {
        btWheelInfo& info =
            im.vehicle->addWheel(toBt(w.mountCS), down, axle, w.suspensionRestM, w.radiusM, vt, w.steered);
        // Roll influence is not part of the tuning, so it is set on the new wheel. The reference
        // must not be kept, because adding another wheel can move the array.
        info.m_rollInfluence = w.rollInfluence;
    }
    im.vehicle->resetSuspension();
    placeWheels();

    im.action.hook = std::move(onStep);
    im.world->addAction(&im.action);
}

RaycastVehicle::~RaycastVehicle() {
    // Tests vehicle rather than live(), because the action stays registered even when the chassis
    // has been destroyed.
    if (m_impl->vehicle) m_impl->world->removeAction(&m_impl->action);
}

bool RaycastVehicle::attached() const {
    return m_impl->live();
}

int RaycastVehicle::wheelCount() const {
    return m_impl->vehicle ? m_impl->vehicle->getNumWheels() : 0;
}

void RaycastVehicle::resetSuspension() {
    if (m_impl->live()) m_impl->vehicle->resetSuspension();
}

void RaycastVehicle::placeWheels() {
    if (!m_impl->live()) return;
    // False takes the body's own transform instead of the motion state's. Bullet also clears the
    // contact flag here, so wheel() reports no contact until an update() finds ground.
    for (int i = 0; i < m_impl->vehicle->getNumWheels(); ++i)
        m_impl->vehicle->updateWheelTransform(i, false);
}

void RaycastVehicle::placeWheelsIfMoved() {
    Impl& im = *m_impl;
    if (!im.live()) return;
    const btTransform& now = im.chassis->getWorldTransform();
    // Compared exactly, so the slightest movement places the wheels again.
    if (im.wheelsPlaced && now.getOrigin() == im.wheelsPlacedAt.getOrigin() &&
        now.getBasis() == im.wheelsPlacedAt.getBasis())
        return;
    placeWheels();
    im.wheelsPlacedAt = now;
    im.wheelsPlaced = true;
}

void RaycastVehicle::setSteering(int wheel, float angleRad) {
    if (m_impl->has(wheel)) m_impl->vehicle->setSteeringValue(angleRad, wheel);
}
// Bullet stores the force on the wheel, where it stays until set again.
void RaycastVehicle::setEngineForce(int wheel, float forceN) {
    if (m_impl->has(wheel)) m_impl->vehicle->applyEngineForce(forceN, wheel);
}
// Bullet brakes a wheel only while its engine force is zero.
void RaycastVehicle::setBrake(int wheel, float impulseNs) {
    if (m_impl->has(wheel)) m_impl->vehicle->setBrake(impulseNs, wheel);
}
void RaycastVehicle::setFrictionSlip(int wheel, float slip) {
    if (m_impl->has(wheel)) m_impl->vehicle->getWheelInfo(wheel).m_frictionSlip = slip;
}

void RaycastVehicle::update(float dtS) {
    if (!m_impl->live()) return;
    // The update moves the wheels, so the next placeWheelsIfMoved() must place them even if the
    // chassis pose equals the saved one.
    m_impl->wheelsPlaced = false;
    m_impl->vehicle->updateVehicle(dtS);
}

RaycastWheel RaycastVehicle::wheel(int index) const {
    RaycastWheel s;
    if (!m_impl->has(index)) return s;
    const btWheelInfo& w = m_impl->vehicle->getWheelInfo(index);
    s.poseWS.position = toGlm(w.m_worldTransform.getOrigin());
    s.poseWS.rotation = toGlm(w.m_worldTransform.getRotation());
    s.mountWS = toGlm(w.m_raycastInfo.m_hardPointWS);
    s.inContact = w.m_raycastInfo.m_isInContact;
    s.compressionM = compression(w);
    return s;
}

ChassisFrame RaycastVehicle::chassis() const {
    ChassisFrame f;
    if (!m_impl->live()) return f;
    const btRigidBody& rb = *m_impl->chassis;
    const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
    f.centreOfMassWS = toGlm(rb.getCenterOfMassPosition());
    f.velocityWS = toGlm(rb.getLinearVelocity());
    f.forwardWS = toGlm(basis.getColumn(2));
    f.upWS = toGlm(basis.getColumn(1));
    return f;
}

void RaycastVehicle::applyChassisImpulse(glm::vec3 impulseNs) {
    if (m_impl->live()) m_impl->chassis->applyCentralImpulse(toBt(impulseNs));
}
// The offset uses world axes and adds spin: an impulse of (0,10,0) applied at (0,0,1) gives an
// angular impulse of (-10,0,0), which lifts the nose of an unrotated chassis.
void RaycastVehicle::applyChassisImpulse(glm::vec3 impulseNs, glm::vec3 atFromCentreOfMassWS) {
    if (m_impl->live()) m_impl->chassis->applyImpulse(toBt(impulseNs), toBt(atFromCentreOfMassWS));
}

} // namespace engine
