#pragma once
// The get-off button of the driving HUD: completes the get-out lesson once, then takes the
// player out of the car.
#include "engine/core/component.h"

namespace Velmora {

class Btn_GetOff : public engine::Component {
public:
    bool isLessonDone = false;

    void start() override;
    void onTap() override;
    // The screen button calls this.
    void OnPress();
};

} // namespace Velmora
