#pragma once
// Lesson "010": drive out of the centre crossroads' volume. Gone once done.
#include "engine/core/component.h"

namespace Velmora {

class Controller_Lesson_PassChecker : public engine::Component {
public:
    void start() override;
    void onTriggerExit(engine::Collider& other) override;
};

} // namespace Velmora
