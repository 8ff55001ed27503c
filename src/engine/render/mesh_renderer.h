#pragma once
// Draws a registered mesh with a material at its GameObject's transform.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/render/render_frame.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshId m, Material mat) : mesh(m), material(mat) {}
    MeshId mesh = kNoMesh;
    Material material;

    // Counted by the engine as it builds frames: frames in a row the object's pose stayed.
    struct PoseWatch {
        std::uint32_t changes = ~0u;
        int stillFrames = 0;
        bool moved = false; // since it was first drawn
    };
    mutable PoseWatch poseWatch;
};

} // namespace engine
