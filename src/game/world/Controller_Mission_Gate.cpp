/*
 * Runs the life of a mission trigger: start asks the subclass for the mission ID and removes the
 * gate if that mission is already done, otherwise the player's first entry completes it and
 * removes the gate.
 */
#include "game/world/Controller_Mission_Gate.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/world/Manager_Mission.h"

namespace Velmora {

std::string MissionIdByFloor(const std::string& name, const char* lv2Id, const char* lv3Id) {
    if (name.find("Lv2") != std::string::npos) return lv2Id;
    if (name.find("Lv3") != std::string::npos) return lv3Id;
    return {};
}

void Controller_Mission_Gate::start() {
    myMissionID = FindMissionID();
    if (const Manager_Mission* missions = Manager_Mission::Instance())
        isMissionDone = missions->CheckDoneMission(myMissionID);
    if (isMissionDone) engine().destroy(gameObject());
}

void Controller_Mission_Gate::onTriggerEnter(engine::Collider& other) {
    const engine::GameObject& body = other.gameObject();
    if (!body.compareTag("Player") && !body.compareTag("RCC_Player")) return;
    // A gate that found no mission ID stays in the scene and ignores the player.
    if (isMissionDone || myMissionID.empty()) return;
    if (Manager_Mission* missions = Manager_Mission::Instance()) missions->SetDoneMission(myMissionID);
    // Set even without a mission manager, so the gate goes away though nothing was recorded.
    isMissionDone = true;
    engine().destroy(gameObject());
}

} // namespace Velmora
