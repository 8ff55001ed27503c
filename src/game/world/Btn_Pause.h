#pragma once
// The pause button of the walking screen.
#include "engine/core/component.h"

namespace Velmora {

class Btn_Pause : public engine::Component {
public:
    void onTap() override;
    // The screen button calls this.
    void OnPress();
    // What a press does, for any other way of asking for the pause screen.
    static void Press();
};

} // namespace Velmora
