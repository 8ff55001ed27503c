#pragma once
// What the engine hands the renderer each frame: a camera, one sun, and the visible
// draw items (already culled by the camera's per-layer distances). The renderer may
// batch items that share mesh and material into instanced draws.
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/mesh_data.h"

namespace engine {

struct Material {
    glm::vec4 color{1.0f};
    float emissive = 0.0f; // 0 lit normally, 1 fully self-lit (signs, lamps)
    bool unlit = false;    // sky dome, UI-like markers
    bool operator==(const Material&) const = default;
};

struct DrawItem {
    MeshId mesh = kNoMesh;
    Material material;
    glm::mat4 model{1.0f};
    int layer = 0;
    // The pose has not changed for a while: what a renderer works out from it (a shadow) may
    // be kept across frames until it does.
    bool still = false;
};

struct RenderCamera {
    glm::vec3 positionWS{0.0f};
    glm::mat4 view{1.0f};       // left-handed: +x right, +y up, +z forward
    glm::mat4 projection{1.0f}; // depth mapped to GL's [-1, 1]
    float fovYDeg = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
};

struct RenderSky {
    glm::vec3 zenith{0.35f, 0.55f, 0.85f};
    glm::vec3 horizon{0.80f, 0.88f, 0.95f};
    glm::vec3 ground{0.45f, 0.50f, 0.45f};
};

struct RenderLight {
    glm::vec3 directionWS{-0.4f, -1.0f, 0.3f}; // direction the light travels
    glm::vec3 color{1.0f, 0.96f, 0.88f};
    glm::vec3 ambient{0.38f, 0.42f, 0.48f};
    bool castShadows = true;
};

struct RenderFrame {
    bool hasCamera = false;
    RenderCamera camera;
    RenderSky sky;
    RenderLight light;
    std::vector<DrawItem> items;
};

} // namespace engine
