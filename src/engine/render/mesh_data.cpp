/*
 * Computes mesh bounds and keeps registered meshes in reusable slots addressed by
 * generation-checked ids. add fills a slot and offers it to the uploader; once that accepts, the
 * vertex storage is freed and the bounds remain. release empties the slot and raises its
 * generation, so lookups through slotOf reject the old id.
 */
#include "engine/render/mesh_data.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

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

// Measured from the local origin, not the box centre. Bounds (-1, 0, -2) to (3, 1, 1) give the
// length of (3, 1, 2), about 3.74.
float MeshData::boundingRadius() const {
    return glm::length(glm::max(glm::abs(boundsMin), glm::abs(boundsMax)));
}

namespace {
// An id is slot + 1 in the low bits (0 stays "no mesh") and the slot's generation above, so a
// stale id finds nothing until its slot has been reused some 16000 times.
constexpr unsigned kSlotBits = 18;
constexpr MeshId kSlotMask = (MeshId{1} << kSlotBits) - 1;
constexpr std::uint32_t kGenerationMask = (std::uint32_t{1} << (32 - kSlotBits)) - 1;
} // namespace

std::uint64_t MeshRegistry::nextIdentity() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

MeshId MeshRegistry::add(MeshData data, std::string debugName, CpuCopy copy) {
    // Equal corners, as in the default, mean the bounds were not filled in; differing ones are
    // kept as given.
    if (data.boundsMin == data.boundsMax) data.computeBounds();
    std::uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_slots.size());
        // The highest index allowed is 262142, whose index + 1 still fits the 18 slot bits.
        if (index >= kSlotMask) throw std::length_error("MeshRegistry: too many meshes held at once");
        m_slots.emplace_back();
    }
    Slot& slot = m_slots[index];
    // Held by pointer so that results of get() stay valid when m_slots grows.
    slot.data = std::make_unique<MeshData>(std::move(data));
    slot.name = std::move(debugName);
    slot.copy = copy;
    slot.cpuReleased = false;
    offerToUploader(index);
    return idOf(index);
}

MeshId MeshRegistry::idOf(std::uint32_t index) const {
    // Index 5 in generation 2 gives 2 * 262144 + 6 = 524294.
    return (m_slots[index].generation << kSlotBits) | (index + 1);
}

void MeshRegistry::offerToUploader(std::uint32_t index) {
    Slot& slot = m_slots[index];
    if (!m_uploader || !slot.data || slot.copy != CpuCopy::UntilUploaded || slot.cpuReleased) return;
    // On refusal the vertices stay, and the mesh is offered again when setUploader is next called.
    if (!m_uploader(*this, idOf(index))) return;
    // Swapped out, not assigned "{}": that keeps the storage.
    MeshData& d = *slot.data;
    std::vector<glm::vec3>().swap(d.positions);
    std::vector<glm::vec3>().swap(d.normals);
    std::vector<glm::vec4>().swap(d.colors);
    std::vector<std::uint32_t>().swap(d.indices);
    slot.cpuReleased = true;
}

void MeshRegistry::setUploader(MeshUploader uploader) {
    m_uploader = std::move(uploader);
    for (std::uint32_t i = 0; i < m_slots.size(); ++i)
        offerToUploader(i);
}

bool MeshRegistry::cpuCopyReleased(MeshId id) const {
    const Slot* slot = slotOf(id);
    return slot && slot->cpuReleased;
}

const MeshRegistry::Slot* MeshRegistry::slotOf(MeshId id) const {
    const MeshId slotPlusOne = id & kSlotMask;
    if (slotPlusOne == 0 || slotPlusOne > m_slots.size()) return nullptr;
    const Slot& slot = m_slots[slotPlusOne - 1];
    return slot.data && slot.generation == (id >> kSlotBits) ? &slot : nullptr;
}

void MeshRegistry::release(MeshId id) {
    // Also stops a second release from putting the same slot on the free list twice.
    if (!slotOf(id)) return;
    const std::uint32_t index = (id & kSlotMask) - 1;
    Slot& slot = m_slots[index];
    slot.data.reset();
    slot.name.clear();
    slot.name.shrink_to_fit();
    slot.generation = (slot.generation + 1) & kGenerationMask;
    m_free.push_back(index);
    ++m_releases;
}

const MeshData* MeshRegistry::get(MeshId id) const {
    const Slot* slot = slotOf(id);
    return slot ? slot->data.get() : nullptr;
}

} // namespace engine
