#pragma once
// CPU-side geometry. Meshes are registered once and referred to by id; the renderer
// uploads them to the GPU the first time it sees an id.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {

using MeshId = std::uint32_t;
constexpr MeshId kNoMesh = 0;

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    // Optional per-vertex colour multiplied with the material colour (empty: white).
    std::vector<glm::vec4> colors;
    // Triangles, counter-clockwise seen from outside in this engine's
    // left-handed world (y up, z forward, x right).
    std::vector<std::uint32_t> indices;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};

    void computeBounds();
    float boundingRadius() const;
};

// Owns every mesh of the process; ids stay valid for its lifetime.
class MeshRegistry {
public:
    MeshId add(MeshData data, std::string debugName = {});
    const MeshData* get(MeshId id) const;
    std::size_t size() const { return m_meshes.size(); }

private:
    std::vector<MeshData> m_meshes;
    std::vector<std::string> m_names;
};

} // namespace engine
