#include "engine/render/mesh_data.h"

#include <algorithm>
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

MeshId MeshRegistry::add(MeshData data, std::string debugName) {
    if (data.boundsMin == data.boundsMax) data.computeBounds();
    std::uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_slots.size());
        if (index >= kSlotMask) throw std::length_error("MeshRegistry: too many meshes held at once");
        m_slots.emplace_back();
    }
    Slot& slot = m_slots[index];
    slot.data = std::make_unique<MeshData>(std::move(data));
    slot.name = std::move(debugName);
    return (slot.generation << kSlotBits) | (index + 1);
}

const MeshRegistry::Slot* MeshRegistry::slotOf(MeshId id) const {
    const MeshId slotPlusOne = id & kSlotMask;
    if (slotPlusOne == 0 || slotPlusOne > m_slots.size()) return nullptr;
    const Slot& slot = m_slots[slotPlusOne - 1];
    return slot.data && slot.generation == (id >> kSlotBits) ? &slot : nullptr;
}

void MeshRegistry::release(MeshId id) {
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
