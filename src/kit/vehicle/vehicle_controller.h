#pragma once
// The component that makes a GameObject a drivable car: it gives the object a chassis
// (Collider + RigidBody, so triggers, hiding and placing the object work as for any body) and
// runs a kit::Car on it in the scene's physics world. The physics system writes the
// interpolated chassis pose back into the transform; game code writes controls() each frame.
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "kit/vehicle/car.h"
#include "kit/vehicle/car_controls.h"
#include "kit/vehicle/car_tuning.h"

namespace engine {
class Collider;
class PhysicsSystem;
class RigidBody;
} // namespace engine

namespace kit {

class VehicleController : public engine::Component {
  public:
    explicit VehicleController(CarTuning tuning = CarTuning::entry());
    ~VehicleController() override;

    const CarTuning& tuning() const { return m_tuning; }

    void startEngine();
    void stopEngine();
    bool engineRunning() const;

    // Parked cars are kinematic: frozen in place, other bodies bounce off them.
    void setKinematic(bool kinematic);
    bool isKinematic() const;

    // Upright where it stands, at rest, undamaged.
    void repair();
    float health() const;

    float fuel() const; // litres
    void setFuel(float litres);
    float fuelCapacity() const;

    float speedKmh() const;
    int gear() const;
    float engineRpm() const;

    // What the driver asks for; read at every physics step. Ignored while !canControl().
    CarControls& controls() { return m_controls; }
    bool canControl() const { return m_canControl; }
    void setCanControl(bool canControl) { m_canControl = canControl; }

    void teleport(glm::vec3 positionWS, glm::quat rotationWS);
    void stopMotion(); // velocity and spin to zero, pose kept

    // The simulated car; null without a physics system.
    Car* car() { return m_car.get(); }
    const Car* car() const { return m_car.get(); }
    engine::RigidBody* rigidBody() const { return m_rigidBody; }

    void awake() override;
    void fixedUpdate() override;
    void onDestroy() override;

  private:
    void bindCar();

    CarTuning m_tuning;
    CarControls m_controls;
    bool m_canControl = true;
    std::unique_ptr<Car> m_car;
    engine::PhysicsSystem* m_physics = nullptr;
    engine::Collider* m_collider = nullptr;
    engine::RigidBody* m_rigidBody = nullptr;
    // Kept across a rebuilt chassis and until the car exists.
    bool m_engineRunning = false;
    bool m_kinematic = false;
    float m_fuelL = -1.0f; // < 0: a full tank
};

} // namespace kit
