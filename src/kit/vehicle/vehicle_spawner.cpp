/*
 * Turns an entry of the vehicle list into an object in the scene. spawn() checks the index,
 * creates and places the object, adds a controller with a copy of the entry's tuning, then applies
 * the options to it.
 */
#include "kit/vehicle/vehicle_spawner.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "kit/vehicle/player_vehicle.h"
#include "kit/vehicle/vehicle_controller.h"

namespace kit {

std::vector<VehicleEntry> VehicleSpawner::stockVehicles() {
    return {{"Car_Entry", CarTuning::entry()},
            {"Car_Medium", CarTuning::medium()},
            {"Car_Sports", CarTuning::sports()}};
}

VehicleSpawner::VehicleSpawner(std::vector<VehicleEntry> vehicles) : m_vehicles(std::move(vehicles)) {}

VehicleController* VehicleSpawner::spawn(engine::Scene& scene, std::size_t index, glm::vec3 positionWS,
                                         glm::quat rotationWS, const SpawnOptions& options) const {
    if (index >= m_vehicles.size()) {
        engine::Log::error("VehicleSpawner: no vehicle " + std::to_string(index) + " (list has " +
                           std::to_string(m_vehicles.size()) + ")");
        return nullptr;
    }
    const VehicleEntry& entry = m_vehicles[index];
    engine::GameObject& go = scene.createObject(entry.name);
    // Placed before the controller is added, so a chassis built from the object starts at the
    // requested pose.
    go.transform().setPosition(positionWS);
    go.transform().setRotation(rotationWS);
    VehicleController& vc = go.addComponent<VehicleController>(entry.tuning);
    vc.setCanControl(options.canControl);
    // These requests are safe to make before the controller wakes: it remembers them and applies
    // them when it builds its body and car.
    if (options.engineRunning) vc.startEngine();
    if (options.kinematic) vc.setKinematic(true);
    if (options.registerAsPlayer) PlayerVehicle::of(scene.engine()).registerVehicle(vc);
    return &vc;
}

} // namespace kit
