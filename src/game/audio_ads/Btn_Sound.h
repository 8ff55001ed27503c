#pragma once
// The sound button: cycles all on → silent → effects only → all on, showing one
// sprite per setting, and remembers the choice in the preferences.
#include "engine/core/component.h"
#include "engine/ui/ui_image.h"

namespace Velmora {

class Btn_Sound : public engine::Component {
public:
    engine::UiSprite p0, p1, p2;
    engine::UiImage* image = nullptr; // the button's own image

    void start() override;
    // Bound to the button.
    void OnPress();

private:
    void ShowSprite(int setting);
    bool isMissionDone_0008 = false;
};

} // namespace Velmora
