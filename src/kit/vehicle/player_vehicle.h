#pragma once
// Which car is the player's: the vehicle camera follows it, the driving controls steer it, the
// speed lessons read its speed. One per engine, installed on first use; it holds weak handles
// and forgets a vehicle whose object is destroyed.
#include "engine/core/engine_system.h"
#include "engine/core/handle.h"

namespace engine {
class Engine;
}

namespace kit {

class VehicleController;

class PlayerVehicle : public engine::EngineSystem {
  public:
    // The registry of this engine, created on first use. The app calls this once at startup:
    // a first use from inside a physics callback would add a system while systems are stepped.
    static PlayerVehicle& of(engine::Engine& engine);
    // The registry if one exists (never creates one).
    static PlayerVehicle* find(const engine::Engine& engine);

    // Makes the vehicle the player's (replacing any other).
    void registerVehicle(VehicleController& vehicle);
    // The player has no vehicle any more.
    void unregister();
    // Shows a vehicle as the current one without registering it (a showroom preview).
    void setActive(VehicleController* vehicle);

    // The current vehicle (registered or merely active), null if none or destroyed.
    VehicleController* current() const;
    // True only for a vehicle given by registerVehicle that is still alive.
    bool isRegistered() const;

    // The vehicle is going away: forget it if it is ours.
    void forget(const VehicleController& vehicle);
    void onObjectDestroyed(engine::GameObject& go) override;

  private:
    engine::Ref<VehicleController> m_current;
    bool m_registered = false;
};

} // namespace kit
