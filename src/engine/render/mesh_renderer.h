#pragma once
// Draws a registered mesh with a material at its GameObject's transform.
#include "engine/core/component.h"
#include "engine/render/render_frame.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshId m, Material mat) : mesh(m), material(mat) {}
    MeshId mesh = kNoMesh;
    Material material;
};

} // namespace engine
