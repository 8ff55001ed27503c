/*
 * Moves the player between walking and driving and keeps that state saved. awake loads the flags;
 * start collects the car controllers, then resumes a saved drive through GetOnCar or falls back to
 * walking. GetOffCar, Finish_Lesson and Abort_Lesson leave the car through LeaveCar, which undoes
 * the camera, engine, registered vehicle and player changes made by GetOnCar. isDriving tells
 * whether a drive is on; CarCC alone does not, since it still points at the last car after
 * LeaveCar.
 */
#include "game/driving/Manager_Driving.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/SaveData.h"
#include "game/driving/Controller_RCCRide.h"
#include "game/driving/Controller_UI_RCC.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_ToolTip.h"
#include "game/world/Controller_Player.h"
#include "kit/camera/vehicle_camera.h"
#include "kit/rig/follow_camera.h"
#include "kit/vehicle/player_vehicle.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora {

namespace {

void showTip(const char* id) {
    if (Controller_UI_ToolTip* tip = Controller_UI_ToolTip::Instance()) tip->Show(id);
}

} // namespace

void Manager_Driving::awake() {
    SetInstance(this);
    isDebugCstCanyon = false;
    isDriving = SaveData::LoadOrCreate(SaveKeys::isDriving);
    DrivingCar_Name = SaveData::LoadOrCreate(SaveKeys::DrivingCar_Name);
    // The number later indexes Cars, so one outside the list is logged and not taken over.
    if (const std::optional<std::int32_t> saved = SaveData::Load(SaveKeys::LessonCarNum)) {
        if (*saved >= 0 && *saved < static_cast<int>(Cars.size()))
            LessonCarNum = *saved;
        else
            engine::Log::error("Manager_Driving: saved LessonCarNum " + std::to_string(*saved) + " is not a car class; using 0");
    }
    vehicleCamera = RCC_Camera ? RCC_Camera->getComponent<kit::VehicleCamera>() : nullptr;
    if (vehicleCamera) vehicleCamera->setEnabled(false);
    if (Scene_Game* game = Scene_Game::TryInstance()) Player = game->Player;
}

void Manager_Driving::start() {
    setActive(UI_RCC, true);
    CarCCs.clear();
    // Null entries are kept so that CarCCs has the same indices as Cars; loops over it must check
    // for null.
    for (engine::GameObject* car : Cars) CarCCs.push_back(car ? car->getComponent<kit::VehicleController>() : nullptr);
    // Cars stay kinematic until GetOnCar releases the one being boarded.
    for (kit::VehicleController* car : CarCCs)
        if (car) car->setKinematic(true);
    for (engine::GameObject* car : ParkedCars)
        if (auto* cc = car ? car->getComponent<kit::VehicleController>() : nullptr) cc->setKinematic(true);
    setActive(UI_RCC, false);
    camControl = MainCamera ? MainCamera->getComponent<kit::FollowCamera>() : nullptr;

    const Scene_Game* game = Scene_Game::TryInstance();
    const bool lesson = game && game->isLesson && LessonCarNum < static_cast<int>(Cars.size()) &&
                        Cars[static_cast<std::size_t>(LessonCarNum)];
    // In a lesson only the booked car waits at the car park.
    for (std::size_t i = 0; i < Cars.size(); ++i)
        setActive(Cars[i], lesson && static_cast<int>(i) == LessonCarNum);
    // Needs CarCCs filled and the booked car already active. ReleaseIdleCars follows because it
    // spares CarCC, which is set only once the drive has resumed.
    if (isDriving) ResumeDrive();
    ReleaseIdleCars();
    setActive(CstCanyon_Starter, true);
    setActive(CstCanyon_Starter_Debug, false);
}

// isDriving is already true here but CarCC has not been set yet, which is why GetOnCar's check for
// a second press lets this call through. CanBoard is asked first so that a refusal ends in walking
// instead of GetOnCar's locked sound and tip.
void Manager_Driving::ResumeDrive() {
    kit::VehicleController* car = DrivingCar_Name ? FindCar(*DrivingCar_Name) : nullptr;
    if (car && CanBoard(*car)) {
        GetOnCar(*DrivingCar_Name);
        return;
    }
    engine::Log::error("Manager_Driving: the saved car \"" + DrivingCar_Name.value_or("") +
                       (car ? "\" cannot be boarded now" : "\" does not exist") + "; the player walks");
    WalkFromHere();
}

// Resets the state directly instead of through LeaveCar, because no car was entered. Saving the
// cleared flags keeps the next start from trying the same car again.
void Manager_Driving::WalkFromHere() {
    isDriving = false;
    CarCC = nullptr;
    DrivingCar_Name.reset();
    SaveFlags();
    setActive(Player, true);
    if (Controller_Player* player = Controller_Player::TryInstance()) player->isDriving = false;
    if (Scene_Game* game = Scene_Game::TryInstance()) game->ShowPlayerControls();
}

void Manager_Driving::ReleaseIdleCars() {
    std::vector<kit::VehicleController*> all = CarCCs;
    for (engine::GameObject* car : ParkedCars)
        if (car) all.push_back(car->getComponent<kit::VehicleController>());
    for (kit::VehicleController* car : all) {
        Controller_RCCRide* ride = RideOf(car);
        // Each ride has its own isDriving flag; one still set on a car other than the current one
        // is ended through GetOff.
        if (ride && ride->isDriving && !(isDriving && car == CarCC)) ride->GetOff();
    }
}

// A lesson car can be boarded only during a lesson, and a missing scene counts as no lesson. Cars
// without a ride component or not marked as lesson cars pass.
bool Manager_Driving::CanBoard(const kit::VehicleController& car) const {
    const Controller_RCCRide* ride = car.gameObject().getComponent<Controller_RCCRide>();
    const Scene_Game* game = Scene_Game::TryInstance();
    return !(ride && ride->isLessonCar && !(game && game->isLesson));
}

kit::VehicleController* Manager_Driving::FindCar(const std::string& carName) const {
    for (kit::VehicleController* car : CarCCs)
        if (car && car->gameObject().name() == carName) return car;
    for (engine::GameObject* car : ParkedCars)
        if (car && car->name() == carName) return car->getComponent<kit::VehicleController>();
    return nullptr;
}

Controller_RCCRide* Manager_Driving::RideOf(kit::VehicleController* car) const {
    return car ? car->gameObject().getComponent<Controller_RCCRide>() : nullptr;
}

void Manager_Driving::SaveFlags() {
    SaveData::Save(SaveKeys::isDriving, isDriving);
    SaveData::Save(SaveKeys::DrivingCar_Name, DrivingCar_Name);
}

bool Manager_Driving::GetOnCar(const std::string& carName) {
    if (isDriving && CarCC) return false; // already in a car: a second press changes nothing
    kit::VehicleController* car = FindCar(carName);
    if (!car) {
        engine::Log::error("Manager_Driving: no car named \"" + carName + "\"");
        return false;
    }
    if (!CanBoard(*car)) {
        Manager_Sounds::PlayEffect(SoundEffect::Locked);
        showTip("002");
        return false;
    }
    CarCC = car;
    Controller_RCCRide* ride = RideOf(car);
    Scene_Game* game = Scene_Game::Instance();
    const bool lesson = game && game->isLesson;

    if (camControl) camControl->setEnabled(false);
    if (MainCamera && RCC_Camera) {
        if (engine::GameObject* pivot = RCC_Camera->findChild("Pivot")) MainCamera->setParent(pivot, true);
        // The chase rig starts behind the car; the camera glides in from where it was.
        MainCamera->transform().setLocalPosition(glm::vec3(0.0f));
        MainCamera->transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    // The player object is switched off only after its own GetOnCar; LeaveCar goes the other way
    // and switches it on before GetOffCar.
    if (Controller_Player* player = Controller_Player::Instance()) player->GetOnCar();
    setActive(Player, false);

    car->startEngine();
    car->setKinematic(false);
    if (vehicleCamera) {
        vehicleCamera->target = car->gameObject().ref();
        vehicleCamera->snap();
        vehicleCamera->setEnabled(true);
    }
    kit::PlayerVehicle::of(engine()).registerVehicle(*car);

    isDriving = true;
    // carName may refer to DrivingCar_Name's own string, as it does from ResumeDrive, so that
    // member must not be reset earlier in this method.
    DrivingCar_Name = carName;
    SaveFlags();
    if (ride) ride->GetOn();
    SwitchDriveController();
    if (lesson) {
        if (Controller_UI_RCC* hud = Controller_UI_RCC::Instance()) hud->DisplayFuelMeter(false);
        if (Manager_Lesson* lessons = Manager_Lesson::Instance()) lessons->SetDoneLesson("000");
    }
    return true;
}

// GetOffCar passes false for both flags, Finish_Lesson stops the car, and Abort_Lesson stops it
// and also sends the player home.
void Manager_Driving::LeaveCar(bool stopCar, bool sendHome) {
    if (vehicleCamera) vehicleCamera->setEnabled(false);
    if (MainCamera) MainCamera->setParent(nullptr, true);
    if (CarCC) {
        CarCC->stopEngine();
        if (Controller_RCCRide* ride = RideOf(CarCC)) ride->GetOff();
        if (stopCar) CarCC->stopMotion();
    }
    kit::PlayerVehicle::of(engine()).unregister();
    setActive(Player, true);
    Controller_Player* player = Controller_Player::Instance();
    if (player) player->GetOffCar();
    // Comes after GetOffCar so that this position is the one that stands, and before the camera
    // snaps to the player.
    if (sendHome && player) player->ResetPos();
    if (camControl) {
        camControl->setEnabled(true);
        camControl->snap();
    }
    isDriving = false;
    DrivingCar_Name.reset();
    SaveFlags();
    if (Scene_Game* game = Scene_Game::Instance()) game->ShowPlayerControls();
    else setActive(UI_RCC, false);
}

void Manager_Driving::GetOffCar() {
    if (!isDriving) return; // nothing to leave: a stray press while walking
    LeaveCar(false, false);
}

// The lesson flag is cleared before the isDriving check, so a lesson also ends when the player is
// on foot.
void Manager_Driving::Finish_Lesson() {
    if (Scene_Game* game = Scene_Game::Instance()) {
        game->isLesson = false;
        SaveData::Save(SaveKeys::isLesson, false);
    }
    if (!isDriving) return;
    LeaveCar(true, false);
}

// Only a player who is driving is sent home; on foot the position stays as it is.
void Manager_Driving::Abort_Lesson() {
    if (Scene_Game* game = Scene_Game::Instance()) {
        game->isLesson = false;
        SaveData::Save(SaveKeys::isLesson, false);
    }
    if (!isDriving) return;
    LeaveCar(true, true);
}

// Puts the booked car out but leaves boarding to GetOnCar. The saved number lets start show the
// same car when a running lesson is loaded again.
void Manager_Driving::Start_Lesson(int CarNumber) {
    if (CarNumber < 0 || CarNumber >= static_cast<int>(Cars.size())) {
        engine::Log::error("Manager_Driving: no lesson car of class " + std::to_string(CarNumber));
        return;
    }
    setActive(Cars[static_cast<std::size_t>(CarNumber)], true);
    LessonCarNum = CarNumber;
    SaveData::Save(SaveKeys::LessonCarNum, LessonCarNum);
}

void Manager_Driving::ResetPos() {
    if (Controller_RCCRide* ride = RideOf(CarCC)) ride->ResetPos();
}

void Manager_Driving::DoSave() {
    if (!isDriving || !DrivingCar_Name) return;
    if (Controller_RCCRide* ride = RideOf(CarCC)) ride->DoSave();
}

void Manager_Driving::ResetAllLessonCarPos() {
    for (kit::VehicleController* car : CarCCs) {
        if (!car) continue;
        Controller_RCCRide* ride = RideOf(car);
        if (ride) ride->ResetPos();
        // Reset and repair come before DoSave so that it runs on the car's final state.
        car->repair();
        if (ride) ride->DoSave();
        car->gameObject().setActive(false);
    }
}

// Scene_Game picks the controls when there is one; otherwise the driving HUD simply follows
// isDriving.
void Manager_Driving::SwitchDriveController() {
    if (Scene_Game* game = Scene_Game::Instance()) game->ShowPlayerControls();
    else setActive(UI_RCC, isDriving);
}

void Manager_Driving::SwitchCstCanyon() {
    Manager_Sounds::PlayEffect(SoundEffect::Toggle);
    isDebugCstCanyon = !isDebugCstCanyon;
    // Opposite values keep one of the two starters active and the other off.
    setActive(CstCanyon_Starter, !isDebugCstCanyon);
    setActive(CstCanyon_Starter_Debug, isDebugCstCanyon);
    if (Controller_RCCRide* ride = RideOf(CarCC)) ride->SwitchCstCanyon(tmpCstCanyonStart);
}

} // namespace Velmora
