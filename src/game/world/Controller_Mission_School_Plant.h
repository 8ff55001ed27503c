#pragma once
// A potted plant in the school: touching any one on foot completes the plant mission, after
// which no plant reacts any more (the culling manager switches all their triggers off).
#include "engine/core/component.h"

namespace engine {
class Collider;
}

namespace Velmora {

class Controller_Mission_School_Plant : public engine::Component {
public:
    bool isMissionDone = false;
    engine::Collider* Trigger = nullptr;

    // Switches this plant's trigger and this component off (the plant itself stays).
    void OnTouchSchoolPlants();

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
};

} // namespace Velmora
