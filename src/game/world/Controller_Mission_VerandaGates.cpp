/*
 * Takes the mission from the gate's own name: "Lv2" gives "0009", "Lv3" gives "0010".
 */
#include "game/world/Controller_Mission_VerandaGates.h"

#include "engine/core/game_object.h"

namespace Velmora {

std::string Controller_Mission_VerandaGates::FindMissionID() const {
    return MissionIdByFloor(gameObject().name(), "0009", "0010");
}

} // namespace Velmora
