#pragma once
// CPU-side geometry. Meshes are registered once and referred to by id; the renderer
// uploads them to the GPU the first time it sees an id, or, for a mesh that is only drawn
// (CpuCopy::UntilUploaded), as it is registered, after which only its bounds stay here.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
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

// Whether a mesh's vertices and triangles stay in memory once a renderer holds a copy of its
// own. A mesh that is only drawn can let them go (its bounds stay); one a collider or other
// code reads back keeps them. Let go, they live only in that renderer: a lost GL context
// loses them for good, and the way back is a new Engine (the README's porting notes).
enum class CpuCopy { Keep, UntilUploaded };

class MeshRegistry;
// Takes a mesh ahead of its first frame; true when it holds a copy of its own from now on.
using MeshUploader = std::function<bool(const MeshRegistry&, MeshId)>;

// Owns the meshes of the process. A mesh stays until it is released (a scene's own meshes
// go with the scene); after that its id finds nothing, and a later mesh that takes its slot
// gets another id. A mesh never moves in memory while it lives.
class MeshRegistry {
public:
    MeshId add(MeshData data, std::string debugName = {}, CpuCopy copy = CpuCopy::Keep);
    // Unknown or already released ids are ignored.
    void release(MeshId id);
    const MeshData* get(MeshId id) const;
    // Meshes added with CpuCopy::UntilUploaded go to the uploader as they are added (those held
    // already, at once), so a scene's vertices never pile up waiting for the first frame.
    // An empty uploader (no renderer) keeps every copy.
    void setUploader(MeshUploader uploader);
    // True once the mesh's vertices went to the uploader and left memory (bounds stay).
    bool cpuCopyReleased(MeshId id) const;
    // Meshes held now.
    std::size_t size() const { return m_slots.size() - m_free.size(); }
    // Grows with every release: a renderer holding copies of meshes looks for the ones gone
    // only when this changed.
    std::uint64_t releaseCount() const { return m_releases; }
    // Unique to this registry in the process (its address may be reused by a later one, its
    // ids are only unique within it).
    std::uint64_t identity() const { return m_identity; }

private:
    struct Slot {
        std::unique_ptr<MeshData> data;
        std::string name;
        std::uint32_t generation = 0;
        CpuCopy copy = CpuCopy::Keep;
        bool cpuReleased = false;
    };
    const Slot* slotOf(MeshId id) const;
    MeshId idOf(std::uint32_t index) const;
    void offerToUploader(std::uint32_t index);

    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free; // indices of empty slots
    std::uint64_t m_releases = 0;
    MeshUploader m_uploader;
    std::uint64_t m_identity = nextIdentity();
    static std::uint64_t nextIdentity();
};

} // namespace engine
