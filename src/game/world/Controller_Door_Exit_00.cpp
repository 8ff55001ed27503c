#include "game/world/Controller_Door_Exit_00.h"

#include "engine/core/game_object.h"
#include "game/world/Controller_Mission_Gate.h"

namespace Velmora {

void Controller_Door_Exit_00::awake() {
    isOpened = false;
    movingSpeed = 0.4f;
}

std::string Controller_Door_Exit_00::FindMissionID() const {
    return MissionIdByFloor(gameObject().name(), "0009", "0010");
}

void Controller_Door_Exit_00::AddLeaves(DoorLeaves& leaves) {
    // Swings a quarter turn about its hinge, the shortest way.
    if (DoorA) leaves.add(*DoorA, DoorA->transform().localPosition(), {0, 90, 0});
}

} // namespace Velmora
