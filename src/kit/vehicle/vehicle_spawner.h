#pragma once
// The list of selectable vehicles (a name and a tuning each) and spawning one of them into a
// scene at a pose, with the switches a showroom or a lesson needs (player's vehicle, driver
// control, engine running).
#include <cstddef>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "kit/vehicle/car_tuning.h"

namespace engine {
class Scene;
}

namespace kit {

class VehicleController;

struct VehicleEntry {
    std::string name;
    CarTuning tuning;
};

struct SpawnOptions {
    bool registerAsPlayer = false;
    bool canControl = false;
    bool engineRunning = false;
    bool kinematic = false;
};

class VehicleSpawner {
  public:
    // The stock line-up: entry, medium, sports (the car classes 0, 1, 2).
    static std::vector<VehicleEntry> stockVehicles();

    explicit VehicleSpawner(std::vector<VehicleEntry> vehicles = stockVehicles());

    std::size_t count() const { return m_vehicles.size(); }
    const std::vector<VehicleEntry>& vehicles() const { return m_vehicles; }

    // A new object named after the entry, carrying a VehicleController. An index outside the
    // list is logged and spawns nothing (null).
    VehicleController* spawn(engine::Scene& scene, std::size_t index, glm::vec3 positionWS,
                             glm::quat rotationWS, const SpawnOptions& options = {}) const;

  private:
    std::vector<VehicleEntry> m_vehicles;
};

} // namespace kit
