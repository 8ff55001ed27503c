#pragma once
// A swinging emergency exit at the end of a corridor, out onto the veranda; completes the
// exit mission of its floor.
#include "game/world/Controller_Door.h"

namespace engine {
class GameObject;
}

namespace Velmora {

class Controller_Door_Exit_00 : public Controller_PassDoor {
public:
    engine::GameObject* DoorA = nullptr;

    void awake() override;

protected:
    std::string FindMissionID() const override;
    void AddLeaves(DoorLeaves& leaves) override;
};

} // namespace Velmora
