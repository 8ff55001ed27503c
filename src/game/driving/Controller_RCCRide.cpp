/*
 * Keeps one car's persistent state: its reset point, last place, fuel and driven flag, each stored
 * under a key made from the car's object name. awake settles the reset point from the scene
 * placement before start moves the car to its saved place, so that order must hold. GetOn, GetOff
 * and ResetPos change the state and finish with DoSave. Place is the one route by which the car is
 * moved.
 */
#include "game/driving/Controller_RCCRide.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/driving/Manager_Driving.h"
#include "game/world/Controller_Player.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora {

namespace {

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Rejects damaged coordinates before they reach physics. With the 5000 limit, (3000, 0, 3000) is
// about 4243 from the origin and passes, while (4000, 0, 4000) is about 5657 and fails.
bool plausible(glm::vec3 p) {
    return finite(p) && glm::length(p) < Controller_RCCRide::kMaxPlausibleDistanceM;
}

} // namespace

void Controller_RCCRide::awake() {
    gameObject().setTag("RCC_Ride");
    myRCC = gameObject().getComponent<kit::VehicleController>();

    const std::string& car = gameObject().name();
    isDriving = SaveData::LoadOrCreate(SaveKeys::CarIsDriving.For(car));

    const SaveKey<glm::vec3> posKey = SaveKeys::CarInitPos.For(car);
    const SaveKey<float> rotKey = SaveKeys::CarInitRotY.For(car);
    std::optional<glm::vec3> savedPos = SaveData::Load(posKey);
    std::optional<float> savedRot = SaveData::Load(rotKey);
    // Position and heading are accepted only as a pair. If either is missing or unusable, both are
    // taken from the scene and saved again, so they cannot come from different sources.
    if (savedPos && savedRot && plausible(*savedPos) && std::isfinite(*savedRot)) {
        initPos = *savedPos;
        initRotY = *savedRot;
    } else {
        // Having neither value is the normal first run and is not logged as an error.
        if (savedPos || savedRot)
            engine::Log::error("Controller_RCCRide: reset point of " + gameObject().name() +
                               " is unusable; using the scene placement");
        initPos = transform().position();
        initRotY = transform().yawDeg();
        // A heading is kept as an Euler y angle in [0, 360).
        if (initRotY < 0.0f) initRotY += 360.0f;
        SaveData::Save(posKey, initPos);
        SaveData::Save(rotKey, initRotY);
    }

    for (engine::GameObject* d : Drivers)
        if (d) d->setActive(false);
    const int chara = Manager_Game::Instance() ? Manager_Game::Instance()->CharaID : 0;
    // CharaID indexes Drivers. An ID outside the list leaves Driver null, and GetOn and GetOff
    // then skip the figure.
    Driver = chara >= 0 && chara < static_cast<int>(Drivers.size()) ? Drivers[static_cast<std::size_t>(chara)] : nullptr;
}

void Controller_RCCRide::start() {
    if (!isLessonCar && myRCC) {
        const SaveKey<float> fuelKey = SaveKeys::CarFuel.For(gameObject().name());
        std::optional<float> fuel = SaveData::Load(fuelKey);
        // A saved amount above the tank's capacity is cut to it; a missing, negative or non-finite
        // one is replaced in the store by the car's current fuel.
        if (fuel && std::isfinite(*fuel) && *fuel >= 0.0f) myRCC->setFuel(std::min(*fuel, myRCC->fuelCapacity()));
        else SaveData::Save(fuelKey, myRCC->fuel());
    }
    LoadTransformAndPut();
}

void Controller_RCCRide::Place(glm::vec3 position, float yawDeg) {
    const glm::quat rotation = engine::Transform::yawRotation(yawDeg);
    // A car with a vehicle controller is moved through teleport, and the transform is set directly
    // only when there is none.
    if (myRCC) myRCC->teleport(position, rotation);
    else {
        transform().setPosition(position);
        transform().setRotation(rotation);
    }
}

void Controller_RCCRide::LoadTransformAndPut() {
    const SaveKey<kit::TransformRecord> key = SaveKeys::CarSaveTrf.For(gameObject().name());
    const std::optional<kit::TransformRecord> saved = SaveData::Load(key);
    // No record means the car has not been saved yet, so it stays where the scene put it.
    if (!saved) return;
    const float yaw = saved->yawDeg();
    if (!plausible(saved->position) || !std::isfinite(yaw)) {
        engine::Log::error("Controller_RCCRide: saved place of " + gameObject().name() +
                           " is unusable; the car stays at its scene placement");
        return;
    }
    // The car is set down 0.1 above the recorded height, as in ResetPos.
    Place(saved->position + glm::vec3(0.0f, 0.1f, 0.0f), yaw);
    engine::Log::info(key.name + ": " + kit::describe(*saved));
}

// Puts the car back at its reset point, stops it and, unless it is a lesson car, fills the tank. A
// recorded 180 becomes -180, which is the same heading.
void Controller_RCCRide::ResetPos() {
    // The reset turns the car to minus its recorded yaw; cars are parked at 0 or 180 so that
    // this is the heading they were parked with.
    Place(initPos + glm::vec3(0.0f, 0.1f, 0.0f), -initRotY);
    if (myRCC) {
        myRCC->stopMotion();
        const Controller_Player* player = Controller_Player::TryInstance();
        // The car stays kinematic unless the player is driving at this moment.
        myRCC->setKinematic(!(player && player->isDriving));
        if (!isLessonCar) myRCC->setFuel(myRCC->fuelCapacity());
    }
    // Saved last, so the store receives the new place and the full tank.
    DoSave();
}

// Reads the live transform and fuel, so callers must finish their changes first.
void Controller_RCCRide::DoSave() {
    const std::string& car = gameObject().name();
    SaveData::Save(SaveKeys::CarIsDriving.For(car), isDriving);
    kit::TransformRecord record;
    record.position = transform().position();
    record.rotation = transform().rotation();
    record.scale = transform().localScale();
    SaveData::Save(SaveKeys::CarSaveTrf.For(car), record);
    if (!isLessonCar && myRCC) SaveData::Save(SaveKeys::CarFuel.For(car), myRCC->fuel());
}

void Controller_RCCRide::GetOn() {
    isDriving = true;
    if (Driver) Driver->setActive(true);
    gameObject().setTag("RCC_Player");
    DoSave();
}

void Controller_RCCRide::GetOff() {
    isDriving = false;
    if (Driver) Driver->setActive(false);
    gameObject().setTag("RCC_Ride");
    DoSave();
}

// Changes only the reset point in memory: the car does not move until ResetPos, and nothing is
// saved. Outside the debug mode it reloads the stored point, and a missing position leaves both
// values as they are.
void Controller_RCCRide::SwitchCstCanyon(engine::GameObject* tmpCstCanyonStart) {
    const Manager_Driving* driving = Manager_Driving::TryInstance();
    if (driving && driving->isDebugCstCanyon) {
        if (tmpCstCanyonStart) initPos = tmpCstCanyonStart->transform().position();
        initRotY = 60.0f;
        return;
    }
    const std::string& car = gameObject().name();
    if (const auto p = SaveData::Load(SaveKeys::CarInitPos.For(car))) {
        initPos = *p;
        if (const auto r = SaveData::Load(SaveKeys::CarInitRotY.For(car))) initRotY = *r;
    }
}

} // namespace Velmora
