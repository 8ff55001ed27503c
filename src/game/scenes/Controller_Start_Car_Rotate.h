#pragma once
// The title's turntable: turns the display car a little every frame and shows the
// figure of the chosen character beside it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/singleton.h"

namespace engine {
class GameObject;
}

namespace Velmora {

class Controller_Start_Car_Rotate : public engine::Component,
                                    public engine::SceneSingleton<Controller_Start_Car_Rotate> {
public:
    static constexpr float kDegreesPerFrame = 0.8f;
    std::vector<engine::GameObject*> Charas;

    void ChangeChara();

    void start() override;
    void update() override;
};

} // namespace Velmora
