/*
 * Takes the mission from the gate's own name: "Lv2" gives "0004", "Lv3" gives "0005".
 */
#include "game/world/Controller_Mission_StairsGates.h"

#include "engine/core/game_object.h"

namespace Velmora {

std::string Controller_Mission_StairsGates::FindMissionID() const {
    return MissionIdByFloor(gameObject().name(), "0004", "0005");
}

} // namespace Velmora
