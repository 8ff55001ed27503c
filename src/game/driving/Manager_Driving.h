#pragma once
// Decides whether the player walks or drives: owns the lesson cars, puts the player into a
// car and out again (camera, controls, HUD, engine, physics, saved flags), shows the car of a
// booked lesson, resets the lesson cars when a lesson closes, and shows the driving control
// of the player's control mode.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "kit/save/save_types.h"

namespace engine {
class GameObject;
}
namespace kit {
class FollowCamera;
class VehicleCamera;
class VehicleController;
} // namespace kit

namespace Velmora {

class Controller_RCCRide;

class Manager_Driving : public engine::Component, public engine::SceneSingleton<Manager_Driving> {
public:
    bool isDriving = false;
    engine::GameObject* UI_RCC = nullptr;
    engine::GameObject* MainCamera = nullptr;
    engine::GameObject* RCC_Camera = nullptr;
    // Lesson cars by class: 0 entry, 1 medium, 2 sports.
    std::vector<engine::GameObject*> Cars;
    // Ridable cars parked around the school: boarded like the lesson cars, never hidden.
    std::vector<engine::GameObject*> ParkedCars;
    kit::VehicleController* CarCC = nullptr;
    std::vector<kit::VehicleController*> CarCCs;
    kit::FollowCamera* camControl = nullptr;
    engine::GameObject* CstCanyon_Starter = nullptr;
    engine::GameObject* CstCanyon_Starter_Debug = nullptr;
    engine::GameObject* Player = nullptr;
    std::optional<std::string> DrivingCar_Name;
    int LessonCarNum = 0;
    bool isDebugCstCanyon = false;
    engine::GameObject* tmpCstCanyonStart = nullptr;

    // True when the player now drives that car (false: no such car, refused, or already driving).
    bool GetOnCar(const std::string& carName);
    void GetOffCar();
    void Start_Lesson(int CarNumber);
    void Finish_Lesson();
    void Abort_Lesson();
    void ResetPos();
    void DoSave();
    void ResetAllLessonCarPos();
    int CheckCarNum() const { return LessonCarNum; }
    void SwitchDriveController();
    void SwitchCstCanyon();

    void awake() override;
    void start() override;

private:
    kit::VehicleController* FindCar(const std::string& carName) const;
    // A lesson car takes the player only during a lesson.
    bool CanBoard(const kit::VehicleController& car) const;
    // A restart while driving: back into the saved car, or on foot when it is gone or refuses.
    void ResumeDrive();
    void WalkFromHere();
    // At most one car is driven: any other car still marked as driven is let go.
    void ReleaseIdleCars();
    Controller_RCCRide* RideOf(kit::VehicleController* car) const;
    void LeaveCar(bool stopCar, bool sendHome);
    void SaveFlags();

    kit::VehicleCamera* vehicleCamera = nullptr;
};

} // namespace Velmora
