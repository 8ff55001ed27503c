#pragma once
// The fuel meter's bar: as long as the tank of the driven car is full, amber then red as it
// runs low.
#include "engine/core/component.h"

namespace engine {
class UiImage;
class UiRect;
} // namespace engine

namespace Velmora {

class FuelGauge : public engine::Component {
public:
    engine::UiRect* Bar = nullptr;
    engine::UiImage* BarImage = nullptr;
    float fullWidth = 200.0f;

    void update() override;
};

} // namespace Velmora
