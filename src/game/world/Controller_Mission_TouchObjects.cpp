/*
 * Takes the mission from the parent's exact name; a volume with no parent, or with another parent
 * name, gets an empty ID and completes nothing.
 */
#include "game/world/Controller_Mission_TouchObjects.h"

#include "engine/core/game_object.h"

namespace Velmora {

std::string Controller_Mission_TouchObjects::FindMissionID() const {
    const engine::GameObject* parent = gameObject().parent();
    const std::string name = parent ? parent->name() : std::string();
    if (name == "Board_Manual") return "0018";
    if (name == "Board_Map") return "0019";
    if (name == "GateHouse") return "0020";
    return {};
}

} // namespace Velmora
