#pragma once
// The showroom's camera: circles the shown car by itself and turns by hand — drags on the
// showroom's drag area, the arrow keys or A and D, and the pad's right stick.
#include "kit/camera/orbit_camera.h"

namespace Velmora {

class RCC_CameraCarSelection_VLM : public kit::OrbitCamera {
  public:
    // Keys and the stick turn as a drag of this many pixels per frame would.
    static constexpr float kKeyDragPx = 0.4f;

    static float ClampAngle(float angle, float min, float max) { return clampAngle(angle, min, max); }
    void OnDrag(glm::vec2 delta) { drag(delta); }

    void update() override;
};

} // namespace Velmora
