/*
 * Sets up an entrance whose two leaves slide apart, and picks its mission from the parent's name.
 */
#include "game/world/Controller_Entrance.h"

#include <utility>

#include "engine/core/game_object.h"

namespace Velmora {

void Controller_Entrance::awake() {
    isOpened = false;
    movingSpeed = 0.5f;
}

// The whole name has to match, unlike the "Lv1" search of the classroom door, so "Lv1_EntranceA2"
// yields no mission.
std::string Controller_Entrance::FindMissionID() const {
    const std::string name = ParentName();
    if (name == "Lv1_EntranceA") return "0011";
    if (name == "Lv1_EntranceB") return "0002";
    return {};
}

void Controller_Entrance::AddLeaves(DoorLeaves& leaves) {
    // The leaves part sideways: A to the left, B to the right.
    for (auto [leaf, x] : {std::pair{DoorA, -2.5f}, std::pair{DoorB, 2.5f}}) {
        // An entrance with just one leaf assigned still works with that one.
        if (!leaf) continue;
        const glm::vec3 shut = leaf->transform().localPosition();
        leaves.add(*leaf, {x, shut.y, shut.z}, {0, 0, 0});
    }
}

} // namespace Velmora
