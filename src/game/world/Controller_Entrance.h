#pragma once
// A sliding entrance with two leaves that part; completes the mission of its entrance (A: the
// back entrance, B: the main one).
#include "game/world/Controller_Door.h"

namespace engine {
class GameObject;
}

namespace Velmora {

class Controller_Entrance : public Controller_PassDoor {
public:
    engine::GameObject* DoorA = nullptr;
    engine::GameObject* DoorB = nullptr;

    void awake() override;

protected:
    std::string FindMissionID() const override;
    void AddLeaves(DoorLeaves& leaves) override;
};

} // namespace Velmora
