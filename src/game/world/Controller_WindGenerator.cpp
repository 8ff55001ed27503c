#include "game/world/Controller_WindGenerator.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"

namespace Velmora {

void Controller_WindGenerator::awake() {
    SetInstance(this);
}

void Controller_WindGenerator::update() {
    if (!Turbine) return;
    // About the rotor's own vertical axis: the rotor is built with that axis along its hub.
    engine::Transform& t = Turbine->transform();
    t.setLocalRotation(t.localRotation() *
                       glm::angleAxis(glm::radians(kStepDegPerFrame), glm::vec3(0.0f, 1.0f, 0.0f)));
}

} // namespace Velmora
