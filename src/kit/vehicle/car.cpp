#include "kit/vehicle/car.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/transform.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"

namespace kit {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;
// A velocity jump this large within one step is a crash, not driving (the bottom of a loop
// changes velocity by about 1 m/s per step).
constexpr float kImpactThresholdMps = 4.0f;
constexpr float kImpactPerHealthMps = 40.0f;
constexpr float kMinTimeBetweenShiftsS = 0.5f;

// Wheel rays see only solid bodies: trigger volumes on a road must not hide the road, and the
// car's own chassis is skipped.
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
        return (proxy->m_collisionFilterGroup & m_collisionFilterMask) != 0;
    }
};

struct WheelRaycaster : btVehicleRaycaster {
    btDynamicsWorld* world = nullptr;
    btRigidBody* chassis = nullptr;

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        const btBroadphaseProxy* proxy = chassis->getBroadphaseHandle();
        const int group = proxy ? proxy->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
        const int mask = proxy ? proxy->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
        SolidOnlyRay ray(from, to, chassis, group, mask);
        world->rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }
};

float moveTowards(float value, float target, float maxDelta) {
    if (value < target) return std::min(value + maxDelta, target);
    return std::max(value - maxDelta, target);
}

} // namespace

// Runs the car inside the world step, after integration, the same place Bullet runs its own
// vehicle: controls are read, forces set, the vehicle updated, drag and anti-roll applied.
struct CarAction : btActionInterface {
    Car* car = nullptr;
    void updateAction(btCollisionWorld*, btScalar dtS) override { car->stepDrive(static_cast<float>(dtS)); }
    void debugDraw(btIDebugDraw*) override {}
};

struct Car::Impl {
    WheelRaycaster raycaster;
    btRaycastVehicle::btVehicleTuning vehicleTuning;
    std::unique_ptr<btRaycastVehicle> vehicle;
    CarAction action;
    btRigidBody* chassis = nullptr;
    btDynamicsWorld* world = nullptr;
    bool wheelsPlaced = false;
    btTransform wheelsPlacedAt = btTransform::getIdentity();
};

namespace {
CarTuning sanitised(CarTuning t) {
    if (t.gearRatios.empty()) t.gearRatios = {1.0f};
    t.massKg = std::max(1.0f, t.massKg);
    t.wheelRadiusM = std::max(0.05f, t.wheelRadiusM);
    return t;
}
} // namespace

engine::BodyDef Car::chassisBodyDef(const CarTuning& tuning, glm::vec3 positionWS, glm::quat rotationWS) {
    engine::BodyDef def;
    def.type = engine::BodyType::Dynamic;
    def.mass = std::max(1.0f, tuning.massKg);
    def.position = positionWS;
    def.rotation = rotationWS;
    def.shape = engine::ShapeDef::box(tuning.chassisHalfExtentsM);
    def.shape.localOffset = {0.0f, tuning.chassisRaiseM, 0.0f};
    def.friction = 0.5f;
    def.angularDamping = 0.05f;
    def.allowSleep = false;
    return def;
}

Car::Car(engine::PhysicsWorld& world, CarTuning tuning, glm::vec3 positionWS, glm::quat rotationWS)
    : m_world(world), m_tuning(sanitised(std::move(tuning))), m_impl(std::make_unique<Impl>()) {
    m_body = m_world.createBody(chassisBodyDef(m_tuning, positionWS, rotationWS));
    m_ownsBody = true;
    attach();
}

Car::Car(engine::PhysicsWorld& world, CarTuning tuning, engine::BodyId chassis)
    : m_world(world), m_tuning(sanitised(std::move(tuning))), m_body(chassis),
      m_impl(std::make_unique<Impl>()) {
    attach();
}

void Car::attach() {
    m_impl->world = m_world.bulletWorld();
    m_fuelL = m_tuning.fuelCapacityL;
    if (!m_world.bulletBody(m_body)) return; // no chassis: the car stays inert
    Impl& im = *m_impl;
    im.chassis = m_world.bulletBody(m_body);
    im.raycaster.world = im.world;
    im.raycaster.chassis = im.chassis;

    btRaycastVehicle::btVehicleTuning& vt = im.vehicleTuning;
    vt.m_suspensionStiffness = m_tuning.suspensionStiffness;
    vt.m_suspensionCompression = m_tuning.dampingCompression;
    vt.m_suspensionDamping = m_tuning.dampingRelaxation;
    vt.m_maxSuspensionTravelCm = m_tuning.suspensionTravelM * 100.0f;
    vt.m_frictionSlip = m_tuning.frictionSlip;
    vt.m_maxSuspensionForce = m_tuning.massKg * kGravity * m_tuning.suspensionForceLimitG;

    im.vehicle = std::make_unique<btRaycastVehicle>(vt, im.chassis, &im.raycaster);
    im.vehicle->setCoordinateSystem(0, 1, 2); // x right, y up, z forward
    const btVector3 down(0, -1, 0);
    const btVector3 axle(-1, 0, 0);
    const float y = m_tuning.wheelConnectionYM;
    const btVector3 points[kWheelCount] = {
        {-m_tuning.halfTrackM, y, m_tuning.frontAxleZM},
        {m_tuning.halfTrackM, y, m_tuning.frontAxleZM},
        {-m_tuning.halfTrackM, y, m_tuning.rearAxleZM},
        {m_tuning.halfTrackM, y, m_tuning.rearAxleZM},
    };
    for (int i = 0; i < kWheelCount; ++i) {
        btWheelInfo& w = im.vehicle->addWheel(points[i], down, axle, m_tuning.suspensionRestM,
                                              m_tuning.wheelRadiusM, vt, i < 2);
        w.m_rollInfluence = m_tuning.rollInfluence;
    }
    im.vehicle->resetSuspension();
    for (int i = 0; i < kWheelCount; ++i)
        im.vehicle->updateWheelTransform(i, false);

    im.action.car = this;
    im.world->addAction(&im.action);
}

Car::~Car() {
    if (m_impl->vehicle) m_impl->world->removeAction(&m_impl->action);
    m_impl->vehicle.reset();
    if (m_ownsBody) m_world.destroyBody(m_body);
}

bool Car::alive() const {
    return m_impl->vehicle && m_world.isValid(m_body) && m_world.bulletBody(m_body) == m_impl->chassis;
}

float Car::restHeightM() const {
    const float sagM = kGravity / (4.0f * std::max(1.0f, m_tuning.suspensionStiffness));
    return m_tuning.suspensionRestM + m_tuning.wheelRadiusM - m_tuning.wheelConnectionYM - sagM;
}

void Car::setKinematic(bool kinematic) {
    if (!alive() || kinematic == isKinematic()) return;
    m_world.setKinematic(m_body, kinematic);
    m_impl->vehicle->resetSuspension();
    m_lastVelocity = glm::vec3(0.0f);
}

bool Car::isKinematic() const {
    return m_world.isKinematic(m_body);
}

void Car::repair() {
    const engine::Pose p = pose();
    const glm::vec3 up = p.rotation * glm::vec3(0, 1, 0);
    const glm::vec3 fwd = p.rotation * glm::vec3(0, 0, 1);
    // A car on its roof has its nose anywhere; keep the heading it points at over the ground.
    const float yawDeg = std::fabs(fwd.y) > 0.99f ? engine::Transform::yawOf(p.rotation)
                                                  : glm::degrees(std::atan2(fwd.x, fwd.z));
    glm::vec3 position = p.position;
    if (up.y < 0.8f) position.y += restHeightM();
    teleport(position, engine::Transform::yawRotation(yawDeg));
    m_health = 1.0f;
}

void Car::setFuelL(float litres) {
    m_fuelL = std::clamp(litres, 0.0f, m_tuning.fuelCapacityL);
}

float Car::speedKmh() const {
    // Along the ground only: the wheels push the resting chassis up by g * dt every step,
    // which would otherwise read as creeping speed.
    const glm::vec3 v = velocityWS();
    const glm::vec3 up = pose().rotation * glm::vec3(0, 1, 0);
    return glm::length(v - up * glm::dot(v, up)) * 3.6f;
}
float Car::forwardSpeedKmh() const {
    return glm::dot(velocityWS(), forwardWS()) * 3.6f;
}

engine::Pose Car::pose() const {
    return m_world.pose(m_body);
}
engine::Pose Car::interpolatedPose(float alpha) const {
    return m_world.interpolatedPose(m_body, alpha);
}
glm::vec3 Car::forwardWS() const {
    return pose().rotation * glm::vec3(0, 0, 1);
}
glm::vec3 Car::velocityWS() const {
    return m_world.linearVelocity(m_body);
}

void Car::teleport(glm::vec3 positionWS, glm::quat rotationWS) {
    if (!alive()) return;
    m_world.teleport(m_body, positionWS, rotationWS);
    m_impl->vehicle->resetSuspension();
    for (int i = 0; i < kWheelCount; ++i)
        m_impl->vehicle->updateWheelTransform(i, false);
    m_gear = 0;
    m_shiftTimerS = 0.0f;
    m_lastVelocity = glm::vec3(0.0f);
}

void Car::setPose(glm::vec3 positionWS, glm::quat rotationWS) {
    if (!alive()) return;
    m_world.setPose(m_body, positionWS, rotationWS);
    for (int i = 0; i < kWheelCount; ++i)
        m_impl->vehicle->updateWheelTransform(i, false);
}

void Car::stopMotion() {
    m_world.setLinearVelocity(m_body, glm::vec3(0.0f));
    m_world.setAngularVelocity(m_body, glm::vec3(0.0f));
    m_lastVelocity = glm::vec3(0.0f);
}

WheelState Car::wheel(int index) const {
    WheelState s;
    if (index < 0 || index >= kWheelCount || !alive()) return s;
    const btWheelInfo& w = m_impl->vehicle->getWheelInfo(index);
    s.poseWS.position = engine::toGlm(w.m_worldTransform.getOrigin());
    s.poseWS.rotation = engine::toGlm(w.m_worldTransform.getRotation());
    s.inContact = w.m_raycastInfo.m_isInContact;
    s.compressionM = s.inContact ? w.getSuspensionRestLength() - w.m_raycastInfo.m_suspensionLength : 0.0f;
    return s;
}

void Car::stepDrive(float dtS) {
    Impl& im = *m_impl;
    // A disabled chassis is out of the world: pushing it would fling it when it comes back.
    if (!alive() || !m_world.isEnabled(m_body)) return;
    btRaycastVehicle& vehicle = *im.vehicle;
    if (isKinematic() || !(dtS > 0.0f)) {
        // Parked: the wheels only need placing again when someone moved the car.
        const btTransform& now = im.chassis->getWorldTransform();
        if (!im.wheelsPlaced || !(now.getOrigin() == im.wheelsPlacedAt.getOrigin()) ||
            !(now.getBasis() == im.wheelsPlacedAt.getBasis())) {
            for (int i = 0; i < kWheelCount; ++i)
                vehicle.updateWheelTransform(i, false);
            im.wheelsPlacedAt = now;
            im.wheelsPlaced = true;
        }
        m_lastVelocity = glm::vec3(0.0f); // a parked car wakes up at rest
        return;
    }
    im.wheelsPlaced = false;
    btRigidBody& rb = *im.chassis;
    const CarTuning& t = m_tuning;
    const glm::vec3 v = engine::toGlm(rb.getLinearVelocity());
    const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
    const glm::vec3 fwd = engine::toGlm(basis.getColumn(2));
    const glm::vec3 up = engine::toGlm(basis.getColumn(1));
    const float fwdSpeedMps = glm::dot(v, fwd);
    const float speedMps = glm::length(v);
    const float speedKmhNow = speedMps * 3.6f;

    // A body placed elsewhere (teleported by game code) lost its speed without hitting anything.
    const glm::vec3 positionWS = engine::toGlm(rb.getCenterOfMassPosition());
    const float travelledM = glm::distance(positionWS, m_lastPositionWS);
    const bool warped = travelledM > glm::length(m_lastVelocity) * dtS * 2.0f + 0.5f;
    const float impact = glm::length(v - m_lastVelocity);
    if (!warped && impact > kImpactThresholdMps) {
        m_health = std::max(0.0f, m_health - (impact - kImpactThresholdMps) / kImpactPerHealthMps);
    }
    m_lastVelocity = v;
    m_lastPositionWS = positionWS;

    // Steering follows the input at a finite rate; the lock shrinks with speed.
    m_steerInput =
        moveTowards(m_steerInput, std::clamp(m_controls.steer, -1.0f, 1.0f), t.steerRatePerS * dtS);
    m_steerAngleDeg = m_steerInput * t.steerLockDegAt(speedKmhNow);
    const btScalar steerRad = glm::radians(m_steerAngleDeg);
    vehicle.setSteeringValue(steerRad, 0);
    vehicle.setSteeringValue(steerRad, 1);

    // Pedals: a negative throttle brakes while rolling forwards and reverses once stopped.
    const float throttle = std::clamp(m_controls.throttle, -1.0f, 1.0f);
    float brake = std::clamp(m_controls.brake, 0.0f, 1.0f);
    float drive = throttle;
    constexpr float kStoppedMps = 1.0f;
    if (throttle < 0.0f && fwdSpeedMps > kStoppedMps) {
        brake = std::max(brake, -throttle);
        drive = 0.0f;
    } else if (throttle > 0.0f && fwdSpeedMps < -kStoppedMps) {
        brake = std::max(brake, throttle);
        drive = 0.0f;
    }
    if (brake > 0.05f || m_controls.handbrake) drive = 0.0f;

    // Automatic gearbox on road speed (wheel spin does not make it hunt).
    const int lastGear = static_cast<int>(t.gearRatios.size()) - 1;
    if (drive < 0.0f) {
        m_gear = -1;
    } else if (m_gear < 0 && drive > 0.0f) {
        m_gear = 0;
    }
    const float wheelRpm = std::fabs(fwdSpeedMps) / (2.0f * kPi * t.wheelRadiusM) * 60.0f;
    const float overallFinal = t.finalDrive;
    m_sinceShiftS += dtS;
    if (m_gear >= 0) {
        const float rpmNow = wheelRpm * t.gearRatios[static_cast<std::size_t>(m_gear)] * overallFinal;
        // Near the governor the next gear still pulls: cruise there, not at high revs.
        const bool cruising = m_gear < lastGear && speedKmhNow > t.topSpeedKmh - 5.0f &&
                              wheelRpm * t.gearRatios[static_cast<std::size_t>(m_gear + 1)] * overallFinal >
                                  t.shiftDownRpm + 300.0f;
        if ((rpmNow > t.shiftUpRpm || cruising) && m_gear < lastGear &&
            m_sinceShiftS > kMinTimeBetweenShiftsS) {
            ++m_gear;
            m_shiftTimerS = t.shiftTimeS;
            m_sinceShiftS = 0.0f;
        } else if (rpmNow < t.shiftDownRpm && m_gear > 0 && m_sinceShiftS > kMinTimeBetweenShiftsS) {
            const float rpmBelow =
                wheelRpm * t.gearRatios[static_cast<std::size_t>(m_gear - 1)] * overallFinal;
            if (rpmBelow < t.shiftUpRpm * 0.95f) {
                --m_gear;
                m_shiftTimerS = t.shiftTimeS;
                m_sinceShiftS = 0.0f;
            }
        }
    }
    const float ratio = m_gear >= 0 ? t.gearRatios[static_cast<std::size_t>(m_gear)] : t.reverseRatio;
    const float rpmFromWheels = wheelRpm * ratio * overallFinal;
    const bool lowGear = m_gear <= 0;
    // At walking pace the clutch slips: the engine pulls from its launch revs.
    const float torqueRpm = lowGear ? std::max({rpmFromWheels, t.idleRpm, t.launchRpm * std::fabs(drive)})
                                    : std::max(rpmFromWheels, t.idleRpm);

    const bool canDrive = m_engineRunning && m_fuelL > 0.0f && m_shiftTimerS <= 0.0f;
    float driveForceN = 0.0f;
    if (canDrive && drive != 0.0f) {
        const float torqueNm = t.torqueAt(torqueRpm) * std::fabs(drive) * (0.6f + 0.4f * m_health);
        float forceN = torqueNm * ratio * overallFinal * t.drivetrainEfficiency / t.wheelRadiusM;
        const float limitKmh = m_gear >= 0 ? t.topSpeedKmh : t.reverseTopSpeedKmh;
        forceN *= std::clamp((limitKmh - speedKmhNow) / 3.0f, 0.0f, 1.0f);
        driveForceN = drive > 0.0f ? forceN : -forceN;
        const float powerKw = torqueNm * torqueRpm * 2.0f * kPi / 60.0f / 1000.0f;
        m_fuelL -= powerKw * t.fuelLitresPerKWh / 3600.0f * dtS;
    }
    if (m_engineRunning) m_fuelL -= t.idleFuelLitresPerHour / 3600.0f * dtS;
    m_fuelL = std::max(0.0f, m_fuelL);
    m_shiftTimerS = std::max(0.0f, m_shiftTimerS - dtS);
    m_rpm = m_engineRunning ? torqueRpm : 0.0f;

    const int drivenCount = (t.frontDrive ? 2 : 0) + (t.rearDrive ? 2 : 0);
    const float perWheelN = drivenCount > 0 ? driveForceN / static_cast<float>(drivenCount) : 0.0f;
    vehicle.applyEngineForce(t.frontDrive ? perWheelN : 0.0f, 0);
    vehicle.applyEngineForce(t.frontDrive ? perWheelN : 0.0f, 1);
    vehicle.applyEngineForce(t.rearDrive ? perWheelN : 0.0f, 2);
    vehicle.applyEngineForce(t.rearDrive ? perWheelN : 0.0f, 3);

    // Bullet's brake is the largest friction impulse per wheel and step.
    const float brakeForceN = brake * t.massKg * t.maxBrakeDecelMps2;
    float frontImpulse = brakeForceN * t.brakeFrontShare * 0.5f * dtS;
    float rearImpulse = brakeForceN * (1.0f - t.brakeFrontShare) * 0.5f * dtS;
    if (m_controls.handbrake)
        rearImpulse = std::max(rearImpulse, t.massKg * t.maxBrakeDecelMps2 * 0.25f * dtS);
    vehicle.setBrake(frontImpulse, 0);
    vehicle.setBrake(frontImpulse, 1);
    vehicle.setBrake(rearImpulse, 2);
    vehicle.setBrake(rearImpulse, 3);
    const float rearGrip = m_controls.handbrake ? t.frictionSlip * t.handbrakeRearGrip : t.frictionSlip;
    vehicle.getWheelInfo(2).m_frictionSlip = rearGrip;
    vehicle.getWheelInfo(3).m_frictionSlip = rearGrip;

    vehicle.updateVehicle(dtS);

    // Air drag and rolling resistance, which the raycast vehicle does not model.
    btVector3 resistImpulse(0, 0, 0);
    if (speedMps > 0.01f) {
        const float dragN = 0.5f * t.airDensity * t.dragCoefficient * t.frontalAreaM2 * speedMps * speedMps;
        const float dragImpulse = std::min(dragN * dtS, t.massKg * speedMps);
        resistImpulse -= engine::toBt(v / speedMps) * dragImpulse;
    }
    int wheelsOnGround = 0;
    for (int i = 0; i < kWheelCount; ++i)
        wheelsOnGround += vehicle.getWheelInfo(i).m_raycastInfo.m_isInContact;
    if (wheelsOnGround > 0 && std::fabs(fwdSpeedMps) > 0.01f) {
        const float share = static_cast<float>(wheelsOnGround) / kWheelCount;
        const float rollN =
            t.rollingResistance * t.massKg * kGravity * share * std::min(1.0f, std::fabs(fwdSpeedMps) / 0.5f);
        const float sign = fwdSpeedMps > 0.0f ? 1.0f : -1.0f;
        resistImpulse -= engine::toBt(fwd) * (sign * rollN * dtS);
    }
    rb.applyCentralImpulse(resistImpulse);

    // Anti-roll bars: lift the more compressed side of each axle, press down the other.
    if (t.antiRollStiffnessNPerM > 0.0f) {
        const btVector3 upBt = engine::toBt(up);
        const btVector3 com = rb.getCenterOfMassPosition();
        for (int axle = 0; axle < 2; ++axle) {
            const btWheelInfo& left = vehicle.getWheelInfo(axle * 2);
            const btWheelInfo& right = vehicle.getWheelInfo(axle * 2 + 1);
            auto compression = [](const btWheelInfo& w) {
                return w.m_raycastInfo.m_isInContact
                           ? w.getSuspensionRestLength() - w.m_raycastInfo.m_suspensionLength
                           : 0.0f;
            };
            const float forceN = (compression(left) - compression(right)) * t.antiRollStiffnessNPerM;
            if (forceN == 0.0f) continue;
            const btVector3 impulse = upBt * (forceN * dtS);
            rb.applyImpulse(impulse, left.m_raycastInfo.m_hardPointWS - com);
            rb.applyImpulse(-impulse, right.m_raycastInfo.m_hardPointWS - com);
        }
    }
}

} // namespace kit
