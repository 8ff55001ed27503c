#pragma once
// Debug switch that forces English texts (or gives the choice back to the device).
#include "engine/core/component.h"

namespace Velmora {

class Btn_Debug_Language : public engine::Component {
public:
    void start() override;
    // Bound to the button.
    void OnPress();
};

} // namespace Velmora
