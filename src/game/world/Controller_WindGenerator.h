#pragma once
// Turns the rotor of the wind turbine behind the school, a fixed step every frame.
#include "engine/core/component.h"
#include "engine/core/singleton.h"

namespace engine {
class GameObject;
}

namespace Velmora {

class Controller_WindGenerator : public engine::Component, public engine::SceneSingleton<Controller_WindGenerator> {
public:
    engine::GameObject* Turbine = nullptr;

    static constexpr float kStepDegPerFrame = 1.6f;

    void awake() override;
    void update() override;
};

} // namespace Velmora
