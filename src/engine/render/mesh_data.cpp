#include "engine/render/mesh_data.h"

#include <algorithm>

namespace engine {

void MeshData::computeBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    boundsMin = boundsMax = positions.front();
    for (const glm::vec3& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

float MeshData::boundingRadius() const {
    return glm::length(glm::max(glm::abs(boundsMin), glm::abs(boundsMax)));
}

MeshId MeshRegistry::add(MeshData data, std::string debugName) {
    if (data.boundsMin == data.boundsMax) data.computeBounds();
    m_meshes.push_back(std::move(data));
    m_names.push_back(std::move(debugName));
    return static_cast<MeshId>(m_meshes.size()); // ids start at 1; 0 is "no mesh"
}

const MeshData* MeshRegistry::get(MeshId id) const {
    if (id == kNoMesh || id > m_meshes.size()) return nullptr;
    return &m_meshes[id - 1];
}

} // namespace engine
