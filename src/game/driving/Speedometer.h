#pragma once
// The driving HUD's speed readout: the driven car's speed in whole km/h, as lessons ask for
// speeds from 50 to 250 km/h.
#include <string>

#include "engine/core/component.h"

namespace engine {
class UiText;
}

namespace Velmora {

class Speedometer : public engine::Component {
public:
    engine::UiText* Speed_Txt = nullptr;

    // "<b>42</b> km/h": whole km/h, forwards or backwards alike.
    static std::string Format(float speedKmh);

    void update() override;

private:
    int shownKmh = -1;
};

} // namespace Velmora
