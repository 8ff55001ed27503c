/*
 * Builds all showroom cars once at the start and afterwards only switches which one is active.
 * Browsing moves selectedIndex and calls SpawnVehicle, which shows that car and points the orbit
 * camera at it. SelectVehicle hands the shown car to the player and swaps to the vehicle camera;
 * DeSelectVehicle undoes this and puts the car back on the spot. In between, isDriving lets update
 * pass the player's input to the car.
 */
#include "game/driving/RCC_CarSelection_VLM.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/core/SaveData.h"
#include "game/driving/Controller_DriveInput.h"
#include "game/driving/DriveMode.h"
#include "game/driving/RCC_CameraCarSelection_VLM.h"
#include "kit/camera/vehicle_camera.h"
#include "kit/controls/touch_controls.h"
#include "kit/vehicle/player_vehicle.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora {

void RCC_CarSelection_VLM::start() {
    if (!RCCCamera) RCCCamera = engine().findObjectOfType<kit::VehicleCamera>();
    CreateVehicles();
}

void RCC_CarSelection_VLM::CreateVehicles() {
    const engine::Transform* spot = spawnPosition ? &spawnPosition->transform() : nullptr;
    const glm::vec3 at = spot ? spot->position() : glm::vec3(0.0f);
    const glm::quat facing = spot ? spot->rotation() : glm::quat(1, 0, 0, 0);
    for (std::size_t i = 0; i < Spawner.count(); ++i) {
        kit::VehicleController* car = Spawner.spawn(gameObject().scene(), i, at, facing);
        if (!car) continue;
        // The index passed is the spawner's, not the place in _spawnedVehicles. They differ after
        // a failed spawn: if entry 1 of 3 fails, entry 2 is dressed as 2 but listed at 1.
        if (DressVehicle) DressVehicle(*car, static_cast<int>(i));
        car->gameObject().setActive(false);
        _spawnedVehicles.push_back(car->refAs<kit::VehicleController>());
    }
    SpawnVehicle();
    SetOrbitCamera(true);
}

// Null when the index is outside the list, which includes an empty list, so callers test the
// result before using it.
kit::VehicleController* RCC_CarSelection_VLM::ShownVehicle() const {
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(_spawnedVehicles.size())) return nullptr;
    return _spawnedVehicles[static_cast<std::size_t>(selectedIndex)].get();
}

// Creates nothing: it hides all cars first, so the one shown before needs no tracking, then
// activates the one at selectedIndex. Without such a car everything stays hidden.
void RCC_CarSelection_VLM::SpawnVehicle() {
    for (const auto& car : _spawnedVehicles)
        if (car) car->gameObject().setActive(false);
    kit::VehicleController* shown = ShownVehicle();
    if (!shown) return;
    shown->gameObject().setActive(true);
    kit::PlayerVehicle::of(engine()).setActive(shown);
    if (OrbitCamera) OrbitCamera->target = shown->gameObject().ref();
}

void RCC_CarSelection_VLM::NextVehicle() {
    if (_spawnedVehicles.empty()) return;
    ++selectedIndex;
    // Wraps past the end: with three cars, 2 becomes 3 and then 0. PreviousVehicle wraps the other
    // way, from 0 through -1 to 2.
    if (selectedIndex > static_cast<int>(_spawnedVehicles.size()) - 1) selectedIndex = 0;
    SpawnVehicle();
}

void RCC_CarSelection_VLM::PreviousVehicle() {
    if (_spawnedVehicles.empty()) return;
    --selectedIndex;
    if (selectedIndex < 0) selectedIndex = static_cast<int>(_spawnedVehicles.size()) - 1;
    SpawnVehicle();
}

void RCC_CarSelection_VLM::SelectVehicle() {
    kit::VehicleController* car = ShownVehicle();
    if (!car) return;
    kit::PlayerVehicle::of(engine()).registerVehicle(*car);
    car->startEngine();
    car->setCanControl(true);
    // Kept in memory only; the store writes it with its next flush.
    SaveData::Save(SaveKeys::SelectedRCCVehicle, selectedIndex);
    isDriving = true;
    SetOrbitCamera(false);
}

void RCC_CarSelection_VLM::DeSelectVehicle() {
    kit::PlayerVehicle::of(engine()).unregister();
    kit::VehicleController* car = ShownVehicle();
    if (car) {
        const engine::Transform* spot = spawnPosition ? &spawnPosition->transform() : nullptr;
        car->teleport(spot ? spot->position() : glm::vec3(0.0f), spot ? spot->rotation() : glm::quat(1, 0, 0, 0));
        // Once isDriving is false, update no longer writes the controls, so the last pedal and
        // steering values would stay in the car.
        car->controls() = kit::CarControls{};
        car->stopEngine();
        car->setCanControl(false);
        // The teleport changes the place; this ends the motion left from the drive, so the car
        // stands still on display.
        car->stopMotion();
        kit::PlayerVehicle::of(engine()).setActive(car);
    }
    isDriving = false;
    SetOrbitCamera(true);
}

// Switches both cameras as a pair, one on and the other off; either may be missing.
void RCC_CarSelection_VLM::SetOrbitCamera(bool on) {
    if (OrbitCamera) OrbitCamera->setEnabled(on);
    if (RCCCamera) {
        RCCCamera->setEnabled(!on);
        if (!on) RCCCamera->snap();
    }
}

void RCC_CarSelection_VLM::update() {
    kit::VehicleController* car = ShownVehicle();
    const kit::TouchControls* controls = engine().system<kit::TouchControls>();
    if (!isDriving || !car || !controls) return;
    // The showroom's own pedals and steering buttons, with keys and pad as everywhere.
    car->controls() = Controller_DriveInput::Read(*controls, DriveModeOf(static_cast<int>(DriveMode::Buttons)));
}

} // namespace Velmora
