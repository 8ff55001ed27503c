#pragma once
// One drivable car in a PhysicsWorld: a chassis body on four raycast wheels with engine,
// automatic gearbox, brakes, drag, anti-roll bars and a fuel tank. It reads only its
// CarControls and runs inside every world step, so the caller just steps the world.
#include <memory>

#include "engine/physics/physics_types.h"
#include "kit/vehicle/car_controls.h"
#include "kit/vehicle/car_tuning.h"

namespace engine {
class PhysicsWorld;
class RaycastVehicle;
struct RaycastVehicleDef;
} // namespace engine

namespace kit {

struct WheelState {
    engine::Pose poseWS; // wheel centre, spinning and steered
    bool inContact = false;
    float compressionM = 0.0f; // how far the spring is pushed in from rest
};

class Car {
  public:
    static constexpr int kWheelCount = 4; // front left, front right, rear left, rear right

    // positionWS is the centre of mass; on flat ground it rests about restHeightM() above the road.
    Car(engine::PhysicsWorld& world, CarTuning tuning, glm::vec3 positionWS,
        glm::quat rotationWS = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Drives a chassis someone else owns (a component's rigid body): a dynamic body shaped as
    // chassisBodyDef() describes. The body is left alone when the car goes; if it is destroyed
    // first, the car goes quiet.
    Car(engine::PhysicsWorld& world, CarTuning tuning, engine::BodyId chassis);
    static engine::BodyDef chassisBodyDef(const CarTuning& tuning, glm::vec3 positionWS,
                                          glm::quat rotationWS);
    // The springs, tyres and four wheels (front left, front right, rear left, rear right) of a tuning.
    static engine::RaycastVehicleDef wheelsDef(const CarTuning& tuning);
    ~Car();
    Car(const Car&) = delete;
    Car& operator=(const Car&) = delete;

    const CarTuning& tuning() const { return m_tuning; }
    engine::BodyId body() const { return m_body; }
    float restHeightM() const;

    CarControls& controls() { return m_controls; }
    const CarControls& controls() const { return m_controls; }

    void startEngine() { m_engineRunning = true; }
    void stopEngine() { m_engineRunning = false; }
    bool engineRunning() const { return m_engineRunning; }

    // A kinematic car is frozen in place: nothing pushes it and it runs no vehicle logic.
    void setKinematic(bool kinematic);
    bool isKinematic() const;

    // Upright at the current place and yaw, standing still, undamaged.
    void repair();
    float health() const { return m_health; } // 1 = as new, 0 = wrecked

    float fuelL() const { return m_fuelL; }
    void setFuelL(float litres);
    float fuelCapacityL() const { return m_tuning.fuelCapacityL; }

    float speedKmh() const;             // over the road (velocity across the chassis up axis)
    float forwardSpeedKmh() const;      // signed along the car's nose
    int gear() const { return m_gear; } // -1 reverse, 0.. forward gears
    float engineRpm() const { return m_rpm; }

    engine::Pose pose() const;
    engine::Pose interpolatedPose(float alpha) const;
    glm::vec3 forwardWS() const;
    glm::vec3 velocityWS() const;
    // Jump to a pose standing still (velocity, suspension and gearbox reset).
    void teleport(glm::vec3 positionWS, glm::quat rotationWS);
    // Warp without touching the velocity.
    void setPose(glm::vec3 positionWS, glm::quat rotationWS);
    void stopMotion();

    WheelState wheel(int index) const;
    float steerAngleDeg() const { return m_steerAngleDeg; }

  private:
    void attach();
    bool alive() const;
    void stepDrive(float dtS);

    engine::PhysicsWorld& m_world;
    CarTuning m_tuning;
    engine::BodyId m_body;
    bool m_ownsBody = false;
    std::unique_ptr<engine::RaycastVehicle> m_vehicle;
    CarControls m_controls;
    bool m_engineRunning = false;
    float m_fuelL = 0.0f;
    float m_health = 1.0f;
    int m_gear = 0;
    float m_rpm = 0.0f;
    float m_shiftTimerS = 0.0f;
    float m_sinceShiftS = 0.0f;
    float m_steerInput = 0.0f;
    float m_steerAngleDeg = 0.0f;
    glm::vec3 m_lastVelocity{0.0f};
    glm::vec3 m_lastPositionWS{0.0f};
};

} // namespace kit
