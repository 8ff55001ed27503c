/*
 * Ties a simulated Car to the body of the object's collider. awake() finds or adds the collider
 * and rigid body, and bindCar() builds the Car on the resulting body. From then on each
 * fixedUpdate() checks that the body is still the same one and hands over the driver's controls.
 * Engine state and fuel level are mirrored in members, so they can be set before a Car exists and
 * carried over to the next one.
 */
#include "kit/vehicle/vehicle_controller.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "kit/vehicle/player_vehicle.h"

namespace kit {

VehicleController::VehicleController(CarTuning tuning) : m_tuning(std::move(tuning)) {}

VehicleController::~VehicleController() = default;

void VehicleController::awake() {
    m_physics = engine().system<engine::PhysicsSystem>();
    if (!m_physics) {
        engine::Log::error("VehicleController on " + gameObject().name() + ": no PhysicsSystem registered");
        return;
    }
    // A scene may bring its own chassis shape; otherwise the tuning's box, raised so the
    // centre of mass (the object's origin) sits low.
    m_collider = nullptr;
    // The first solid collider becomes the chassis; triggers are passed over.
    for (engine::Collider* c : gameObject().getComponents<engine::Collider>())
        if (!c->isTrigger) {
            m_collider = c;
            break;
        }
    if (!m_collider) {
        m_collider = &gameObject().addComponent<engine::Collider>();
        // setBox takes full sizes, hence the doubling: half extents of 0.85, 0.35 and 2.1 give a
        // box 1.7 m wide, 0.7 m high and 4.2 m long.
        m_collider->setBox(m_tuning.chassisHalfExtentsM * 2.0f, {0.0f, m_tuning.chassisRaiseM, 0.0f});
        m_collider->friction = 0.5f;
    }
    m_rigidBody = gameObject().getComponent<engine::RigidBody>();
    if (!m_rigidBody) m_rigidBody = &gameObject().addComponent<engine::RigidBody>();
    m_rigidBody->massKg = m_tuning.massKg;
    m_rigidBody->allowSleep = false;
    m_rigidBody->setKinematic(m_kinematic); // asked for before the object woke up
    // Rebuilt only once mass and mode are set, and before bindCar(), which needs the body's id.
    m_collider->rebuild();
    bindCar();
}

void VehicleController::bindCar() {
    // The outgoing car holds the live engine state and fuel level, so both are read back before it
    // is dropped.
    if (m_car) {
        m_engineRunning = m_car->engineRunning();
        m_fuelL = m_car->fuelL();
    }
    m_car.reset();
    // Without a body there is no car for now; fixedUpdate() tries again on its next call.
    if (!m_physics || !m_collider || m_collider->bodyId().isNull()) return;
    m_car = std::make_unique<Car>(m_physics->world(), m_tuning, m_collider->bodyId());
    if (m_engineRunning) m_car->startEngine();
    // A negative level means none was ever set, so the new car keeps the fuel it starts with.
    if (m_fuelL >= 0.0f) m_car->setFuelL(m_fuelL);
}

void VehicleController::fixedUpdate() {
    if (!m_collider) return;
    // The chassis was remade (a layer change, a rebuild): drive the new one.
    if (!m_car || m_car->body() != m_collider->bodyId()) bindCar();
    if (!m_car) return;
    // Without control the car gets neutral input, while m_controls keeps its values and applies
    // again once control returns.
    m_car->controls() = m_canControl ? m_controls : CarControls{};
}

void VehicleController::onDestroy() {
    if (PlayerVehicle* registry = engine().system<PlayerVehicle>()) registry->forget(*this);
    // Saved so engineRunning() and fuel() still answer with the last values after the car is gone.
    if (m_car) {
        m_engineRunning = m_car->engineRunning();
        m_fuelL = m_car->fuelL();
    }
    m_car.reset();
}

void VehicleController::startEngine() {
    m_engineRunning = true;
    if (m_car) m_car->startEngine();
}

void VehicleController::stopEngine() {
    m_engineRunning = false;
    if (m_car) m_car->stopEngine();
}

bool VehicleController::engineRunning() const {
    return m_car ? m_car->engineRunning() : m_engineRunning;
}

void VehicleController::setKinematic(bool kinematic) {
    m_kinematic = kinematic;
    // Through the RigidBody so a remade body keeps the mode and the transform stays in step.
    if (m_rigidBody) m_rigidBody->setKinematic(kinematic);
    if (m_car) m_car->setKinematic(kinematic);
}

bool VehicleController::isKinematic() const {
    return m_car ? m_car->isKinematic() : m_kinematic;
}

void VehicleController::repair() {
    if (!m_car) return;
    m_car->repair();
    // Read after the repair, so body and transform take the corrected pose, not the one before it.
    const engine::Pose p = m_car->pose();
    if (m_rigidBody) m_rigidBody->teleport(p.position, p.rotation); // transform follows at once
}

float VehicleController::health() const {
    return m_car ? m_car->health() : 1.0f;
}

float VehicleController::fuel() const {
    if (m_car) return m_car->fuelL();
    return m_fuelL < 0.0f ? m_tuning.fuelCapacityL : m_fuelL;
}

void VehicleController::setFuel(float litres) {
    // Clamping at zero keeps an empty tank apart from the negative full-tank marker: -3 is stored
    // as 0, which fuel() reports as empty.
    m_fuelL = std::clamp(litres, 0.0f, m_tuning.fuelCapacityL);
    if (m_car) m_car->setFuelL(litres);
}

float VehicleController::fuelCapacity() const {
    return m_tuning.fuelCapacityL;
}
float VehicleController::speedKmh() const {
    return m_car ? m_car->speedKmh() : 0.0f;
}
int VehicleController::gear() const {
    return m_car ? m_car->gear() : 0;
}
float VehicleController::engineRpm() const {
    return m_car ? m_car->engineRpm() : 0.0f;
}

void VehicleController::teleport(glm::vec3 positionWS, glm::quat rotationWS) {
    // With no rigid body, as before awake(), the transform takes the pose directly.
    if (m_rigidBody)
        m_rigidBody->teleport(positionWS, rotationWS);
    else {
        transform().setPosition(positionWS);
        transform().setRotation(rotationWS);
    }
    if (m_car) m_car->teleport(positionWS, rotationWS);
}

void VehicleController::stopMotion() {
    if (m_car) m_car->stopMotion();
}

} // namespace kit
