#pragma once
// Switches the school's people off while the camera is far from the school and back on when
// it comes near, so nobody walks about where no one can see them.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/singleton.h"

namespace engine {
class GameObject;
}

namespace Velmora {

class Manager_NPC : public engine::Component, public engine::SceneSingleton<Manager_NPC> {
  public:
    static constexpr float kActiveDistanceM = 80.0f;

    std::vector<engine::GameObject*> Emerald_School;
    engine::GameObject* Emerald_School_Base = nullptr;
    engine::GameObject* MainCamera = nullptr;
    bool isActivate = true;

    void Activate();
    void Deactivate();

    void awake() override;
    void start() override;
    void update() override;
};

} // namespace Velmora
