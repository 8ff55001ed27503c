/*
 * Adapts the shared door code to a classroom door with one sliding leaf. The parent's name picks
 * the mission, and the tag of whoever enters or leaves the trigger decides whether the door moves.
 * The leaf tracker hears of these bodies before the lock is checked.
 */
#include "game/world/Controller_Door_00.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/audio_ads/Manager_Sounds.h"

namespace Velmora {

void Controller_Door_00::awake() {
    isOpened = false;
    movingSpeed = 0.6f;
}

std::string Controller_Door_00::FindMissionID() const {
    const std::string name = ParentName();
    if (name.find("Lv1") != std::string::npos) return "0003";
    if (name.find("Lv2") != std::string::npos) return "0013";
    return {};
}

void Controller_Door_00::AddLeaves(DoorLeaves& leaves) {
    if (!DoorA) return;
    // Only x differs between the two poses: a leaf shut at (0, 1, 0.2) opens to (-1.5, 1, 0.2)
    // without turning.
    const glm::vec3 shut = DoorA->transform().localPosition();
    leaves.add(*DoorA, {-1.5f, shut.y, shut.z}, {0, 0, 0});
}

// Cars never open a classroom door, and a locked one opens for no one.
bool Controller_Door_00::OpensFor(const std::string& tag) const {
    return isEnable && (tag == "Player" || tag == "Emerald_School");
}

bool Controller_Door_00::EarnedBy(const std::string& tag) const {
    return tag == "Player";
}

void Controller_Door_00::onTriggerEnter(engine::Collider& other) {
    const std::string& tag = BodyTag(other);
    if (tag != "Player" && tag != "Emerald_School") return;
    m_leaves.track(other);
    if (!isEnable) {
        if (tag == "Player") Manager_Sounds::PlayEffect(SoundEffect::Locked);
        return;
    }
    OpenFor(tag);
}

void Controller_Door_00::onTriggerExit(engine::Collider& other) {
    const std::string& tag = BodyTag(other);
    if (tag != "Player" && tag != "Emerald_School") return;
    // Must come before the lock check, or a body leaving a locked door would stay on the list of
    // those who can block the leaf.
    m_leaves.untrack(other);
    if (!isEnable || !isOpened) return;
    isOpened = false;
    DoClose();
}

} // namespace Velmora
