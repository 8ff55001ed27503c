#pragma once
// The showroom: spawns one copy of every selectable car on the display spot, shows one at a
// time, and lets the player take the shown car for a drive and put it back.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "kit/vehicle/vehicle_spawner.h"

namespace engine {
class GameObject;
}

namespace kit {
class VehicleCamera;
class VehicleController;
} // namespace kit

namespace Velmora {

class RCC_CameraCarSelection_VLM;

class RCC_CarSelection_VLM : public engine::Component {
  public:
    std::vector<engine::Ref<kit::VehicleController>> _spawnedVehicles;
    engine::GameObject* spawnPosition = nullptr;
    int selectedIndex = 0;
    kit::VehicleCamera* RCCCamera = nullptr;
    // The orbit camera on the vehicle camera's object: on while browsing, off while driving.
    RCC_CameraCarSelection_VLM* OrbitCamera = nullptr;
    kit::VehicleSpawner Spawner;
    // Gives a freshly spawned car its body and wheels (scene data).
    std::function<void(kit::VehicleController& car, int index)> DressVehicle;

    void CreateVehicles();
    void SpawnVehicle();
    void NextVehicle();
    void PreviousVehicle();
    void SelectVehicle();
    void DeSelectVehicle();

    bool IsDriving() const { return isDriving; }
    kit::VehicleController* ShownVehicle() const;

    void start() override;
    void update() override;

  private:
    void SetOrbitCamera(bool on);
    bool isDriving = false;
};

} // namespace Velmora
