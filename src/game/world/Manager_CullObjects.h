#pragma once
// Shows and hides the large parts of the scene by where the camera is: the school's detailed
// parts near the school, the sea from high up or the south, and the eight scenery tiles
// around the central area. Also switches every plant trigger off once the plant mission is
// done. Stands still while the game is paused.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/singleton.h"

namespace engine {
class GameObject;
}

namespace Velmora {

class Manager_CullObjects : public engine::Component, public engine::SceneSingleton<Manager_CullObjects> {
public:
    engine::GameObject* SchoolBuilding_Parts = nullptr;
    std::vector<engine::GameObject*> SchoolPlants;
    engine::GameObject* AQUAS_Sea = nullptr;
    engine::GameObject* SchoolBuilding_Base = nullptr;
    std::array<engine::GameObject*, 8> Terrains{};
    std::array<bool, 8> isActivate_Terrains{};
    engine::GameObject* MainCamera = nullptr;
    bool isActivate_Plants = true;
    bool isActivate_AQUAS = false;

    void Activate();
    void Deactivate();
    void FinishMission006();

    // Which tiles a camera at (x, z) wants, by the strict rules of the ring.
    static std::array<bool, 8> TerrainsWanted(float x, float z);
    static bool SeaWanted(float y, float z);

    void awake() override;
    void start() override;
    void update() override;
};

} // namespace Velmora
