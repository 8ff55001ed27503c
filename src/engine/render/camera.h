#pragma once
// A perspective camera. Each of the 32 layers may have its own cull distance
// (0 = use the far plane), so small scenery disappears long before mountains do.
#include <array>

#include "engine/core/component.h"
#include "engine/render/render_frame.h"

namespace engine {

class Camera : public Component {
public:
    float fovYDeg = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    std::array<float, 32> layerCullDistances{};
    RenderSky sky;

    // View and projection for a viewport of this aspect ratio (width / height).
    RenderCamera renderCamera(float aspect) const;
    // Whether an object on `layer` at distance `dist` (plus its radius) is drawn.
    bool isVisible(int layer, float dist, float radius) const;
};

class DirectionalLight : public Component {
public:
    RenderLight light;
};

} // namespace engine
