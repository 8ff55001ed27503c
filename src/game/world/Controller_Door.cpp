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
    // The first to leave shuts the door even while others are inside; whoever of them then
    // walks up to it opens it again rather than standing at a shut door for good.
    if (!isOpened)
        if (const engine::Collider* waiting = m_leaves.firstInPath(gameObject()))
            if (OpensFor(BodyTag(*waiting))) OpenFor(BodyTag(*waiting));
    m_leaves.update(gameObject());
}

void Controller_Door::OpenFor(const std::string& tag) {
    // The player also earns the door when someone else is holding it open.
    if (EarnedBy(tag)) CompleteMission();
    if (isOpened) return;
    isOpened = true;
    DoOpen();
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

bool Controller_PassDoor::OpensFor(const std::string& tag) const {
    return tag == "Player" || tag == "RCC_Player" || tag == "Emerald_School";
}

bool Controller_PassDoor::EarnedBy(const std::string& tag) const {
    return tag == "Player" || tag == "RCC_Player";
}

void Controller_PassDoor::onTriggerEnter(engine::Collider& other) {
    const std::string& tag = BodyTag(other);
    if (!OpensFor(tag)) return;
    m_leaves.track(other);
    OpenFor(tag);
}

void Controller_PassDoor::onTriggerExit(engine::Collider& other) {
    const std::string& tag = BodyTag(other);
    if (!OpensFor(tag)) return;
    m_leaves.untrack(other);
    if (!isOpened) return;
    isOpened = false;
    DoClose();
}

} // namespace Velmora
