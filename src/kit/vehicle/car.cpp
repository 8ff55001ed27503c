/*
 * Simulates a car on top of a raycast vehicle that calls stepDrive during the world step. Each
 * driven step reads the chassis motion, takes damage from sudden velocity changes, turns the
 * controls into steering, gear, engine force and brakes, runs the vehicle, then adds drag, rolling
 * resistance and anti-roll impulses. The remembered velocity and position link one step to the
 * next, so code that moves or stops the car from outside must keep them in line or the change
 * could count as a crash. The chassis body may belong to the car or to someone else, which decides
 * who destroys it.
 */
#include "kit/vehicle/car.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_vehicle.h"

namespace kit {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;
// A velocity jump this large within one step is a crash, not driving (the bottom of a loop
// changes velocity by about 1 m/s per step).
constexpr float kImpactThresholdMps = 4.0f;
// Speed jump beyond the threshold that costs full health: a jump of 14 m/s takes (14 - 4) / 40 =
// 0.25, and 44 m/s wrecks a new car.
constexpr float kImpactPerHealthMps = 40.0f;
constexpr float kMinTimeBetweenShiftsS = 0.5f;

// Lands exactly on the target instead of overshooting, provided maxDelta is not negative.
float moveTowards(float value, float target, float maxDelta) {
    if (value < target) return std::min(value + maxDelta, target);
    return std::max(value - maxDelta, target);
}

} // namespace

namespace {
// Runs before the body and wheels are built. stepDrive indexes gearRatios and divides by the wheel
// radius without checking, so it relies on these limits.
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
    // This function is public and may get a tuning that has not been through sanitised, so the
    // mass limit is repeated.
    def.mass = std::max(1.0f, tuning.massKg);
    def.position = positionWS;
    def.rotation = rotationWS;
    def.shape = engine::ShapeDef::box(tuning.chassisHalfExtentsM);
    // The box moves up while the body's origin, the centre of mass, stays put. The weight
    // therefore sits lower in the box and the car leans less.
    def.shape.localOffset = {0.0f, tuning.chassisRaiseM, 0.0f};
    def.friction = 0.5f;
    def.angularDamping = 0.05f;
    def.allowSleep = false;
    return def;
}

Car::Car(engine::PhysicsWorld& world, CarTuning tuning, glm::vec3 positionWS, glm::quat rotationWS)
    : m_world(world), m_tuning(sanitised(std::move(tuning))) {
    m_body = m_world.createBody(chassisBodyDef(m_tuning, positionWS, rotationWS));
    // Set only in this constructor; with a chassis passed in, the flag stays false and the
    // destructor leaves the body alone.
    m_ownsBody = true;
    attach();
}

Car::Car(engine::PhysicsWorld& world, CarTuning tuning, engine::BodyId chassis)
    : m_world(world), m_tuning(sanitised(std::move(tuning))), m_body(chassis) {
    attach();
}

engine::RaycastVehicleDef Car::wheelsDef(const CarTuning& t) {
    engine::RaycastVehicleDef def;
    def.suspensionStiffness = t.suspensionStiffness;
    def.suspensionCompression = t.dampingCompression;
    def.suspensionDamping = t.dampingRelaxation;
    def.maxSuspensionTravelM = t.suspensionTravelM;
    def.frictionSlip = t.frictionSlip;
    // The limit is given in multiples of the whole car's weight, so it follows the mass when a
    // tuning changes.
    def.maxSuspensionForceN = t.massKg * kGravity * t.suspensionForceLimitG;
    const float y = t.wheelConnectionYM;
    const glm::vec3 mounts[kWheelCount] = {
        {-t.halfTrackM, y, t.frontAxleZM},
        {t.halfTrackM, y, t.frontAxleZM},
        {-t.halfTrackM, y, t.rearAxleZM},
        {t.halfTrackM, y, t.rearAxleZM},
    };
    // The order of the mounts is a contract: stepDrive steers wheels 0 and 1, puts the handbrake
    // on 2 and 3, and pairs 0 with 1 and 2 with 3 as left and right of an axle.
    for (int i = 0; i < kWheelCount; ++i)
        def.wheels.push_back({mounts[i], t.suspensionRestM, t.wheelRadiusM, i < 2, t.rollInfluence});
    return def;
}

void Car::attach() {
    m_fuelL = m_tuning.fuelCapacityL;
    const engine::RaycastVehicleDef def = wheelsDef(m_tuning);
    // Without a chassis body the vehicle stays inert, and so does the car.
    m_vehicle =
        std::make_unique<engine::RaycastVehicle>(m_world, m_body, def, [this](float dtS) { stepDrive(dtS); });
}

Car::~Car() {
    // The vehicle goes first, because it was built on this body and its callback points back to
    // this car.
    m_vehicle.reset();
    if (m_ownsBody) m_world.destroyBody(m_body);
}

bool Car::alive() const {
    return m_vehicle->attached();
}

float Car::restHeightM() const {
    // The spring stiffness is per kilogram of chassis, so mass cancels out and four springs sag g
    // / (4 * stiffness). A stiffness of 110 gives 9.81 / 440, about 2.2 cm.
    const float sagM = kGravity / (4.0f * std::max(1.0f, m_tuning.suspensionStiffness));
    return m_tuning.suspensionRestM + m_tuning.wheelRadiusM - m_tuning.wheelConnectionYM - sagM;
}

void Car::setKinematic(bool kinematic) {
    if (!alive() || kinematic == isKinematic()) return;
    m_world.setKinematic(m_body, kinematic);
    m_vehicle->resetSuspension();
    // The next driven step then measures impacts from rest, not from the speed before the freeze.
    m_lastVelocity = glm::vec3(0.0f);
}

bool Car::isKinematic() const {
    return m_world.isKinematic(m_body);
}

// Restores health and stands the car up through teleport, which also clears speed and gear. Fuel,
// controls and the engine switch stay as they were.
void Car::repair() {
    const engine::Pose p = pose();
    const glm::vec3 up = p.rotation * glm::vec3(0, 1, 0);
    const glm::vec3 fwd = p.rotation * glm::vec3(0, 0, 1);
    // A car on its roof has its nose anywhere; keep the heading it points at over the ground.
    const float yawDeg = std::fabs(fwd.y) > 0.99f ? engine::Transform::yawOf(p.rotation)
                                                  : glm::degrees(std::atan2(fwd.x, fwd.z));
    glm::vec3 position = p.position;
    // An up.y below 0.8 means a tilt of more than about 37 degrees. The body may then lie lower
    // than its standing height, so it is raised to make room for the wheels.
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
    m_vehicle->resetSuspension();
    // Wheels are placed from the chassis pose, so this must follow the move.
    m_vehicle->placeWheels();
    m_gear = 0;
    m_shiftTimerS = 0.0f;
    m_lastVelocity = glm::vec3(0.0f);
}

void Car::setPose(glm::vec3 positionWS, glm::quat rotationWS) {
    if (!alive()) return;
    m_world.setPose(m_body, positionWS, rotationWS);
    // Velocity, gear and suspension carry on, so the remembered velocity stays too.
    m_vehicle->placeWheels();
}

void Car::stopMotion() {
    m_world.setLinearVelocity(m_body, glm::vec3(0.0f));
    m_world.setAngularVelocity(m_body, glm::vec3(0.0f));
    // Cleared together with the body's velocity; otherwise a stop from 20 m/s would cost (20 - 4)
    // / 40 = 0.4 health.
    m_lastVelocity = glm::vec3(0.0f);
}

WheelState Car::wheel(int index) const {
    WheelState s;
    // A bad index or a detached vehicle yields a default state with no contact.
    if (index < 0 || index >= kWheelCount || !alive()) return s;
    const engine::RaycastWheel w = m_vehicle->wheel(index);
    s.poseWS = w.poseWS;
    s.inContact = w.inContact;
    s.compressionM = w.compressionM;
    return s;
}

void Car::stepDrive(float dtS) {
    // A disabled chassis is out of the world: pushing it would fling it when it comes back.
    if (!alive() || !m_world.isEnabled(m_body)) return;
    engine::RaycastVehicle& vehicle = *m_vehicle;
    // Written as a negated comparison so that a NaN step is turned away along with zero and
    // negative ones.
    if (isKinematic() || !(dtS > 0.0f)) {
        // Parked: the wheels only need placing again when someone moved the car.
        vehicle.placeWheelsIfMoved();
        m_lastVelocity = glm::vec3(0.0f); // a parked car wakes up at rest
        return;
    }
    const CarTuning& t = m_tuning;
    const engine::ChassisFrame chassis = vehicle.chassis();
    const glm::vec3 v = chassis.velocityWS;
    const glm::vec3 fwd = chassis.forwardWS;
    const glm::vec3 up = chassis.upWS;
    const float fwdSpeedMps = glm::dot(v, fwd);
    const float speedMps = glm::length(v);
    const float speedKmhNow = speedMps * 3.6f;

    // A body placed elsewhere (teleported by game code) lost its speed without hitting anything.
    const glm::vec3 positionWS = chassis.centreOfMassWS;
    const float travelledM = glm::distance(positionWS, m_lastPositionWS);
    // The limit is twice the distance the last speed explains, plus half a metre. At 20 m/s and
    // 1/60 s that is about 1.17 m, so a 5 m move counts as a warp and does no damage.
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
    // The smoothed input is a share of the lock, so the wheels straighten as speed rises even with
    // the stick held still.
    m_steerAngleDeg = m_steerInput * t.steerLockDegAt(speedKmhNow);
    const float steerRad = glm::radians(m_steerAngleDeg);
    vehicle.setSteering(0, steerRad);
    vehicle.setSteering(1, steerRad);

    // Pedals: a negative throttle brakes while rolling forwards and reverses once stopped.
    const float throttle = std::clamp(m_controls.throttle, -1.0f, 1.0f);
    float brake = std::clamp(m_controls.brake, 0.0f, 1.0f);
    float drive = throttle;
    constexpr float kStoppedMps = 1.0f;
    // At 5 m/s a throttle of -0.6 becomes a brake of 0.6 with no drive; at 0.5 m/s it drives
    // backwards. The 1 m/s margin keeps the two from flickering around standstill.
    if (throttle < 0.0f && fwdSpeedMps > kStoppedMps) {
        brake = std::max(brake, -throttle);
        drive = 0.0f;
    } else if (throttle > 0.0f && fwdSpeedMps < -kStoppedMps) {
        brake = std::max(brake, throttle);
        drive = 0.0f;
    }
    // A brake of up to 0.05 still slows the car but does not cut the engine.
    if (brake > 0.05f || m_controls.handbrake) drive = 0.0f;

    // Automatic gearbox on road speed (wheel spin does not make it hunt).
    const int lastGear = static_cast<int>(t.gearRatios.size()) - 1;
    // Reverse engages at once, without a shift pause, and stays in while coasting until the
    // throttle turns positive.
    if (drive < 0.0f) {
        m_gear = -1;
    } else if (m_gear < 0 && drive > 0.0f) {
        m_gear = 0;
    }
    // Speed over wheel circumference, per minute: 20 m/s on a 0.33 m wheel is about 579 rpm.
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
            // Two timers start here: this one cuts the drive during the shift, and m_sinceShiftS
            // blocks another shift for half a second.
            m_shiftTimerS = t.shiftTimeS;
            m_sinceShiftS = 0.0f;
        } else if (rpmNow < t.shiftDownRpm && m_gear > 0 && m_sinceShiftS > kMinTimeBetweenShiftsS) {
            const float rpmBelow =
                wheelRpm * t.gearRatios[static_cast<std::size_t>(m_gear - 1)] * overallFinal;
            // Shifts down only if the lower gear stays clear of the upshift point, or the box
            // would go straight back up. With shiftUpRpm at 6300 the limit is 5985.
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
        // A wrecked car still has 60 percent of its torque; half health gives 80.
        const float torqueNm = t.torqueAt(torqueRpm) * std::fabs(drive) * (0.6f + 0.4f * m_health);
        // 230 Nm through a 3.5 gear and a 3.7 final drive is about 2979 Nm at the axle, or 9026 N
        // at a 0.33 m wheel before losses.
        float forceN = torqueNm * ratio * overallFinal * t.drivetrainEfficiency / t.wheelRadiusM;
        const float limitKmh = m_gear >= 0 ? t.topSpeedKmh : t.reverseTopSpeedKmh;
        // The force fades over the last 3 km/h: with a limit of 202, half is left at 200.5 and
        // none from 202 up.
        forceN *= std::clamp((limitKmh - speedKmhNow) / 3.0f, 0.0f, 1.0f);
        driveForceN = drive > 0.0f ? forceN : -forceN;
        const float powerKw = torqueNm * torqueRpm * 2.0f * kPi / 60.0f / 1000.0f;
        // Power times litres per kWh gives litres per hour, hence the 3600: 60 kW at 0.34 burns
        // 20.4 litres an hour.
        m_fuelL -= powerKw * t.fuelLitresPerKWh / 3600.0f * dtS;
    }
    if (m_engineRunning) m_fuelL -= t.idleFuelLitresPerHour / 3600.0f * dtS;
    m_fuelL = std::max(0.0f, m_fuelL);
    m_shiftTimerS = std::max(0.0f, m_shiftTimerS - dtS);
    m_rpm = m_engineRunning ? torqueRpm : 0.0f;

    const int drivenCount = (t.frontDrive ? 2 : 0) + (t.rearDrive ? 2 : 0);
    const float perWheelN = drivenCount > 0 ? driveForceN / static_cast<float>(drivenCount) : 0.0f;
    vehicle.setEngineForce(0, t.frontDrive ? perWheelN : 0.0f);
    vehicle.setEngineForce(1, t.frontDrive ? perWheelN : 0.0f);
    vehicle.setEngineForce(2, t.rearDrive ? perWheelN : 0.0f);
    vehicle.setEngineForce(3, t.rearDrive ? perWheelN : 0.0f);

    // The wheel's brake is the largest friction impulse per wheel and step.
    const float brakeForceN = brake * t.massKg * t.maxBrakeDecelMps2;
    // Half for each wheel of the axle; multiplying by the step time turns force into impulse.
    float frontImpulse = brakeForceN * t.brakeFrontShare * 0.5f * dtS;
    float rearImpulse = brakeForceN * (1.0f - t.brakeFrontShare) * 0.5f * dtS;
    if (m_controls.handbrake)
        rearImpulse = std::max(rearImpulse, t.massKg * t.maxBrakeDecelMps2 * 0.25f * dtS);
    vehicle.setBrake(0, frontImpulse);
    vehicle.setBrake(1, frontImpulse);
    vehicle.setBrake(2, rearImpulse);
    vehicle.setBrake(3, rearImpulse);
    // Set again on every driven step, so full grip returns as soon as the handbrake is released.
    const float rearGrip = m_controls.handbrake ? t.frictionSlip * t.handbrakeRearGrip : t.frictionSlip;
    vehicle.setFrictionSlip(2, rearGrip);
    vehicle.setFrictionSlip(3, rearGrip);

    // Uses the steering, forces and brakes set above, so they must come first. The wheel contacts
    // and compressions below are read after it.
    vehicle.update(dtS);

    // Air drag and rolling resistance, which the raycast vehicle does not model.
    glm::vec3 resistImpulse(0.0f);
    if (speedMps > 0.01f) {
        const float dragN = 0.5f * t.airDensity * t.dragCoefficient * t.frontalAreaM2 * speedMps * speedMps;
        // Capped at the car's whole momentum, so drag can stop it but not push it backwards.
        const float dragImpulse = std::min(dragN * dtS, t.massKg * speedMps);
        resistImpulse -= (v / speedMps) * dragImpulse;
    }
    int wheelsOnGround = 0;
    for (int i = 0; i < kWheelCount; ++i)
        wheelsOnGround += vehicle.wheel(i).inContact;
    if (wheelsOnGround > 0 && std::fabs(fwdSpeedMps) > 0.01f) {
        const float share = static_cast<float>(wheelsOnGround) / kWheelCount;
        // Scaled by the share of wheels touching the ground, and faded out below 0.5 m/s so that
        // it does not jolt a nearly stopped car back and forth.
        const float rollN =
            t.rollingResistance * t.massKg * kGravity * share * std::min(1.0f, std::fabs(fwdSpeedMps) / 0.5f);
        const float sign = fwdSpeedMps > 0.0f ? 1.0f : -1.0f;
        resistImpulse -= fwd * (sign * rollN * dtS);
    }
    vehicle.applyChassisImpulse(resistImpulse);

    // Anti-roll bars: lift the more compressed side of each axle, press down the other.
    if (t.antiRollStiffnessNPerM > 0.0f) {
        for (int axle = 0; axle < 2; ++axle) {
            const engine::RaycastWheel left = vehicle.wheel(axle * 2);
            const engine::RaycastWheel right = vehicle.wheel(axle * 2 + 1);
            // At 18000 N/m, a left spring 2 cm further in than the right gives 360 N. Opposite
            // impulses on the two sides turn the chassis without lifting it.
            const float forceN = (left.compressionM - right.compressionM) * t.antiRollStiffnessNPerM;
            if (forceN == 0.0f) continue;
            const glm::vec3 impulse = up * (forceN * dtS);
            vehicle.applyChassisImpulse(impulse, left.mountWS - chassis.centreOfMassWS);
            vehicle.applyChassisImpulse(-impulse, right.mountWS - chassis.centreOfMassWS);
        }
    }
}

} // namespace kit
