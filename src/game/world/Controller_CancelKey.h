#pragma once
// The cancel key (Esc, gamepad Start): closes the topmost screen that has a close or back
// button; with none open, it pauses the game while the player walks or drives.
#include "engine/core/component.h"
#include "kit/controls/touch_controls.h"

namespace Velmora {

class Controller_CancelKey : public engine::Component {
public:
    void update() override;

private:
    kit::ControlName m_cancel{"Cancel"};
};

} // namespace Velmora
