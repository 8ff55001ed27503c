/*
 * Completes one fixed mission, shared by the plants, when the player touches a plant on foot. The
 * switching off that follows goes through the culling manager when there is one, and otherwise
 * covers just the plant that was touched.
 */
#include "game/world/Controller_Mission_School_Plant.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/world/Manager_CullObjects.h"
#include "game/world/Manager_Mission.h"

namespace Velmora {

namespace {
constexpr const char* kMissionId = "0006";

void switchOff(Controller_Mission_School_Plant& plant) {
    if (plant.Trigger) plant.Trigger->setEnabled(false);
    plant.setEnabled(false);
}
} // namespace

void Controller_Mission_School_Plant::start() {
    if (const Manager_Mission* missions = Manager_Mission::Instance())
        isMissionDone = missions->CheckDoneMission(kMissionId);
    // Looks for the sphere trigger only, so a solid collider on the plant keeps blocking after
    // switchOff. If several match, the last one is kept.
    for (engine::Collider* c : gameObject().getComponents<engine::Collider>())
        if (c->isTrigger && c->shape == engine::ColliderShape::Sphere) Trigger = c;
    // Has to follow the search above, because switchOff needs Trigger to be set.
    if (isMissionDone) switchOff(*this);
}

void Controller_Mission_School_Plant::onTriggerEnter(engine::Collider& other) {
    // Only a person on foot touches a plant; a car does not.
    if (!other.gameObject().compareTag("Player") || isMissionDone || !enabled()) return;
    if (Manager_Mission* missions = Manager_Mission::Instance()) missions->SetDoneMission(kMissionId);
    isMissionDone = true;
    if (Manager_CullObjects* cull = Manager_CullObjects::Instance())
        cull->FinishMission006();
    else
        OnTouchSchoolPlants();
}

void Controller_Mission_School_Plant::OnTouchSchoolPlants() {
    engine::Log::info("Recive:OnTouchSchoolPlants");
    switchOff(*this);
}

} // namespace Velmora
