/*
 * Compares the camera's position with fixed limits in each unpaused frame and switches scene
 * objects only when the answer changes. awake() and start() set the remembered flags and hide the
 * sea and the tiles, so the first update() turns on what the camera's place calls for. The
 * isActivate_ flags are the memory between frames: they record the last state asked for, even
 * where the object itself is null.
 */
#include "game/world/Manager_CullObjects.h"

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/core/Manager_Game.h"
#include "game/world/Controller_Mission_School_Plant.h"

namespace Velmora {

namespace {
constexpr float kSchoolDetailRadiusM = 90.0f;
constexpr float kSeaAboveY = 70.0f;
constexpr float kSeaSouthOfZ = -250.0f;
constexpr float kWestX = -330.0f, kEastX = 330.0f, kNorthZ = 215.0f, kSouthZ = -270.0f;
} // namespace

// The result is indexed like Terrains: 0 to 2 are the north row from west to east, 3 is west, 4 is
// east, 5 to 7 are the south row. A corner needs both of its sides, so (-400, 300) wants 0, 1 and
// 3, while (0, 0) wants none.
std::array<bool, 8> Manager_CullObjects::TerrainsWanted(float x, float z) {
    const bool west = x < kWestX, east = x > kEastX, north = z > kNorthZ, south = z < kSouthZ;
    return {west && north, north, east && north, west, east, west && south, south, east && south};
}

// Either condition is enough. At z = -260 the sea is already on while the south tiles, which begin
// beyond -270, are still off.
bool Manager_CullObjects::SeaWanted(float y, float z) {
    return y > kSeaAboveY || z < kSeaSouthOfZ;
}

void Manager_CullObjects::awake() {
    SetInstance(this);
    isActivate_Plants = true;
    isActivate_AQUAS = false;
}

void Manager_CullObjects::start() {
    SchoolBuilding_Parts = engine().find("SchoolBuilding_Parts");
    SchoolPlants.clear();
    if (engine::Scene* scene = engine().activeScene())
        for (engine::GameObject* plant : scene->findWithTag("School_Plants")) SchoolPlants.push_back(plant);
    MainCamera = engine().findWithTag("MainCamera");
    if (AQUAS_Sea) AQUAS_Sea->setActive(false);
    for (int i = 0; i < 8; ++i) {
        if (Terrains[i]) Terrains[i]->setActive(false);
        isActivate_Terrains[i] = false;
    }
}

void Manager_CullObjects::update() {
    if (const Manager_Game* game = Manager_Game::Instance(); game && game->isPause) return;
    if (!MainCamera) return;
    const glm::vec3 cam = MainCamera->transform().position();
    if (SchoolBuilding_Base) {
        const float d = glm::distance(SchoolBuilding_Base->transform().position(), cam);
        // Exactly 90 m still counts as near.
        if (d > kSchoolDetailRadiusM) {
            if (isActivate_Plants) Deactivate();
        } else if (!isActivate_Plants) {
            Activate();
        }
    }
    const bool sea = SeaWanted(cam.y, cam.z);
    if (sea != isActivate_AQUAS) {
        if (AQUAS_Sea) AQUAS_Sea->setActive(sea);
        isActivate_AQUAS = sea;
    }
    const std::array<bool, 8> wanted = TerrainsWanted(cam.x, cam.z);
    for (int i = 0; i < 8; ++i) {
        if (wanted[i] == isActivate_Terrains[i]) continue;
        if (Terrains[i]) Terrains[i]->setActive(wanted[i]);
        isActivate_Terrains[i] = wanted[i];
    }
}

void Manager_CullObjects::Activate() {
    if (SchoolBuilding_Parts) SchoolBuilding_Parts->setActive(true);
    isActivate_Plants = true;
}

void Manager_CullObjects::Deactivate() {
    if (SchoolBuilding_Parts) SchoolBuilding_Parts->setActive(false);
    isActivate_Plants = false;
}

// Reaches the plants that start() collected; one without the trigger component is skipped.
void Manager_CullObjects::FinishMission006() {
    for (engine::GameObject* plant : SchoolPlants)
        if (plant)
            if (auto* trigger = plant->getComponent<Controller_Mission_School_Plant>()) trigger->OnTouchSchoolPlants();
}

} // namespace Velmora
