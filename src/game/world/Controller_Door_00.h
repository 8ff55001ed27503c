#pragma once
// A sliding classroom door with one leaf. People and the player on foot open it as they come
// and shut it as they go; a locked one (isEnable false) only beeps at the player. Opening it
// on foot completes the classroom-door mission of its floor.
#include "game/world/Controller_Door.h"

namespace engine {
class GameObject;
}

namespace Velmora {

class Controller_Door_00 : public Controller_Door {
public:
    engine::GameObject* DoorA = nullptr;
    bool isEnable = true;

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

protected:
    std::string FindMissionID() const override;
    void AddLeaves(DoorLeaves& leaves) override;
    bool OpensFor(const std::string& tag) const override;
    bool EarnedBy(const std::string& tag) const override;
};

} // namespace Velmora
