/*
 * Keeps one weak handle to a car, plus a flag that tells a registered player car from one merely
 * shown. Both registerVehicle and setActive replace the handle, but only the former sets the flag.
 * Readers go through current(), which hides a car already marked destroyed. Forgetting is driven
 * from two sides: the controller's own onDestroy and the destroyed-object hook here.
 */
#include "kit/vehicle/player_vehicle.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "kit/vehicle/vehicle_controller.h"

namespace kit {

PlayerVehicle& PlayerVehicle::of(engine::Engine& engine) {
    if (PlayerVehicle* existing = engine.system<PlayerVehicle>()) return *existing;
    return engine.addSystem(std::make_unique<PlayerVehicle>());
}

PlayerVehicle* PlayerVehicle::find(const engine::Engine& engine) {
    return engine.system<PlayerVehicle>();
}

void PlayerVehicle::registerVehicle(VehicleController& vehicle) {
    m_current = vehicle.refAs<VehicleController>();
    m_registered = true;
}

void PlayerVehicle::unregister() {
    m_current.reset();
    m_registered = false;
}

void PlayerVehicle::setActive(VehicleController* vehicle) {
    m_current = vehicle ? vehicle->refAs<VehicleController>() : engine::Ref<VehicleController>();
    m_registered = false;
}

VehicleController* PlayerVehicle::current() const {
    VehicleController* v = m_current.get();
    // Destroyed objects linger until the end of the frame; they are nobody's car.
    if (!v || v->gameObject().isDestroyed()) return nullptr;
    return v;
}

bool PlayerVehicle::isRegistered() const {
    return m_registered && current() != nullptr;
}

void PlayerVehicle::forget(const VehicleController& vehicle) {
    // Matches by address, so a car that was replaced earlier can go away without clearing its
    // successor.
    if (m_current.rawUnchecked() == &vehicle) unregister();
}

void PlayerVehicle::onObjectDestroyed(engine::GameObject& go) {
    VehicleController* v = m_current.get();
    if (v && &v->gameObject() == &go) unregister();
}

} // namespace kit
