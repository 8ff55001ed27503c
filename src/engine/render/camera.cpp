#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"

namespace engine {

RenderCamera Camera::renderCamera(float aspect) const {
    RenderCamera rc;
    const Transform& t = transform();
    rc.positionWS = t.position();
    rc.fovYDeg = fovYDeg;
    rc.nearClip = nearClip;
    rc.farClip = farClip;
    rc.view = glm::lookAtLH(rc.positionWS, rc.positionWS + t.forward(), t.up());
    rc.projection = glm::perspectiveLH_NO(glm::radians(fovYDeg), aspect, nearClip, farClip);
    return rc;
}

bool Camera::isVisible(int layer, float dist, float radius) const {
    const float layerLimit = (layer >= 0 && layer < 32) ? layerCullDistances[static_cast<std::size_t>(layer)] : 0.0f;
    const float limit = layerLimit > 0.0f ? layerLimit : farClip;
    // Layer distances test the object's position (as the world's culling rules
    // assume); the far plane keeps anything that still reaches into the view.
    if (layerLimit > 0.0f) return dist <= limit;
    return dist - radius <= limit;
}

} // namespace engine
