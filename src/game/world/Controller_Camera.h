#pragma once
// Gives the camera on its object a view distance per render layer, so small things stop
// being drawn long before the far plane.
#include <array>

#include "engine/core/component.h"

namespace Velmora {

class Controller_Camera : public engine::Component {
public:
    std::array<float, 32> layerDistances{};

    void start() override;
};

} // namespace Velmora
