#include "game/world/Controller_Door.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/world/Manager_Mission.h"

namespace Velmora {

void Controller_Door::start() {
    myMissionID = FindMissionID();
    if (const Manager_Mission* missions = Manager_Mission::Instance())
        isMissionDone = missions->CheckDoneMission(myMissionID);
    AddLeaves(m_leaves);
    m_leaves.measurePath(gameObject());
}

void Controller_Door::update() {
    m_leaves.update(gameObject());
}

void Controller_Door::DoOpen() {
    m_leaves.open(movingSpeed);
}

void Controller_Door::DoClose() {
    m_leaves.close(movingSpeed);
}

void Controller_Door::CompleteMission() {
    if (isMissionDone || myMissionID.empty()) return;
    if (Manager_Mission* missions = Manager_Mission::Instance()) missions->SetDoneMission(myMissionID);
}

std::string Controller_Door::ParentName() const {
    const engine::GameObject* parent = gameObject().parent();
    return parent ? parent->name() : std::string();
}

namespace {
bool opensPassDoor(const std::string& tag) {
    return tag == "Player" || tag == "RCC_Player" || tag == "Emerald_School";
}
} // namespace

void Controller_PassDoor::onTriggerEnter(engine::Collider& other) {
    const std::string& tag = BodyTag(other);
    if (!opensPassDoor(tag)) return;
    m_leaves.track(other);
    // The player also earns the door when someone else is holding it open.
    if (tag == "Player" || tag == "RCC_Player") CompleteMission();
    if (isOpened) return;
    isOpened = true;
    DoOpen();
}

void Controller_PassDoor::onTriggerExit(engine::Collider& other) {
    const std::string& tag = BodyTag(other);
    if (!opensPassDoor(tag)) return;
    m_leaves.untrack(other);
    if (!isOpened) return;
    isOpened = false;
    DoClose();
}

} // namespace Velmora
