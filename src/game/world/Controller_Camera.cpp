/*
 * Copies the configured per-layer view distances to the camera once at start, so later changes to
 * layerDistances have no effect.
 */
#include "game/world/Controller_Camera.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"

namespace Velmora {

void Controller_Camera::start() {
    std::array<float, 32> distances{};
    // Zero or negative entries stay 0 in the copy.
    for (std::size_t i = 0; i < distances.size(); ++i)
        if (layerDistances[i] > 0.0f) distances[i] = layerDistances[i];
    if (auto* camera = gameObject().getComponent<engine::Camera>()) camera->layerCullDistances = distances;
}

} // namespace Velmora
