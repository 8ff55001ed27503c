#pragma once
// Makes one car of the game scene ridable: remembers its first-run placement as its reset
// point, saves and restores where it was left (and its fuel, for cars that are not lesson
// cars), shows the driver of the chosen character while driven, and tags the car as the
// player's or as a parked ridable one.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "kit/save/save_types.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine
namespace kit {
class VehicleController;
}

namespace Velmora {

class Controller_RCCRide : public engine::Component {
public:
    bool isLessonCar = false;
    kit::VehicleController* myRCC = nullptr;
    bool isDriving = false;
    glm::vec3 initPos{0.0f};
    float initRotY = 0.0f;
    engine::Transform* GetOutPos = nullptr;
    engine::GameObject* Driver = nullptr;
    std::vector<engine::GameObject*> Drivers;

    void GetOn();
    void GetOff();
    void ResetPos();
    void DoSave();
    void LoadTransformAndPut();
    void SwitchCstCanyon(engine::GameObject* tmpCstCanyonStart);

    void awake() override;
    void start() override;

    // Saved places further than this from the map's centre are not trusted.
    static constexpr float kMaxPlausibleDistanceM = 5000.0f;

private:
    void Place(glm::vec3 position, float yawDeg);
};

} // namespace Velmora
