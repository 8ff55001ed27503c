/*
 * Assembles the cars, player figures and unit shapes from transformed, coloured copies of a few
 * primitives and hands them out as mesh ids. Each model method makes a string key and a build
 * lambda and passes both to the cache, which runs the lambda only if the key is new and registers
 * the result with the engine. The key alone decides what is shared, so anything that changes a
 * model's geometry or colours must also be part of its key. The library itself is found, or
 * created on first request, on the engine's persistent scene.
 */
#include "content/model_library.h"

#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_builder.h"

namespace Velmora::content {

namespace {

using engine::MeshBuilder;
using engine::MeshData;
using engine::MeshMergeItem;

glm::mat4 at(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }
// The scale acts before the move, so for a unit shape `p` is the centre of the part and `scale`
// its full size in metres.
glm::mat4 at(glm::vec3 p, glm::vec3 scale) { return glm::scale(at(p), scale); }
// Multiplies on the right of m, so the part turns about its own centre and is moved afterwards.
glm::mat4 aboutZ(glm::mat4 m, float deg) { return glm::rotate(m, glm::radians(deg), glm::vec3(0, 0, 1)); }

// Three decimals make up the key, so 0.8601 and 0.8604 both become 0.860 and share the mesh built
// first. Components between 0 and 1 need 24 bytes with the commas and the terminator, well within
// the buffer.
std::string colorKey(glm::vec4 c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f,%.3f", c.r, c.g, c.b, c.a);
    return buf;
}

struct CharacterLook {
    glm::vec4 jacket, trousers, hair, skin, shoes;
    bool ponytail;
};

// Indexed by character id. The length comes from kCharacterCount, so raising the count without
// adding a row still compiles and leaves a value-initialised look.
const CharacterLook kLooks[ModelLibrary::kCharacterCount] = {
    {{0.86f, 0.24f, 0.26f, 1}, {0.20f, 0.24f, 0.38f, 1}, {0.20f, 0.12f, 0.10f, 1}, {0.98f, 0.82f, 0.68f, 1},
     {0.95f, 0.95f, 0.95f, 1}, true},
    {{0.20f, 0.62f, 0.42f, 1}, {0.28f, 0.28f, 0.30f, 1}, {0.10f, 0.10f, 0.12f, 1}, {0.93f, 0.76f, 0.60f, 1},
     {0.30f, 0.22f, 0.18f, 1}, false},
};

} // namespace

// Searches the persistent objects for an existing library and adds one only when none is found, so
// repeated calls share one cache.
ModelLibrary& ModelLibrary::of(engine::Engine& engine) {
    for (const auto& go : engine.persistentScene().objects())
        if (auto* lib = go->getComponent<ModelLibrary>()) return *lib;
    return engine.persistentScene().createObject("ModelLibrary").addComponent<ModelLibrary>();
}

engine::MeshId ModelLibrary::cached(const std::string& key, const std::function<engine::MeshData()>& build) {
    if (auto it = m_ids.find(key); it != m_ids.end()) return it->second;
    // The id is stored only after the build and the registration have returned, so a build that
    // throws leaves no entry and the next call tries again.
    const engine::MeshId id = engine().meshes().add(build(), key, engine::CpuCopy::UntilUploaded);
    m_ids[key] = id;
    return id;
}

engine::MeshId ModelLibrary::unitBox() {
    return cached("unit_box", [] { return MeshBuilder::box(glm::vec3(1.0f)); });
}
engine::MeshId ModelLibrary::unitCylinder() {
    return cached("unit_cylinder", [] { return MeshBuilder::cylinder(0.5f, 1.0f, 20); });
}
engine::MeshId ModelLibrary::unitSphere() {
    return cached("unit_sphere", [] { return MeshBuilder::sphere(0.5f, 16, 10); });
}

engine::MeshId ModelLibrary::car(glm::vec4 bodyColor) {
    return cached("car_" + colorKey(bodyColor), [bodyColor] {
        const MeshData box = MeshBuilder::box(glm::vec3(1.0f));
        const MeshData wheel = MeshBuilder::cylinder(0.5f, 1.0f, 18);
        const glm::vec4 glass{0.16f, 0.22f, 0.30f, 1.0f}, tyre{0.10f, 0.10f, 0.11f, 1.0f},
            trim{0.22f, 0.22f, 0.24f, 1.0f}, lamp{1.0f, 0.96f, 0.80f, 1.0f}, rear{0.85f, 0.12f, 0.10f, 1.0f};
        // The merge items point to box and wheel, so both must live until the merge below. The
        // side glass is 1.60 wide against the cabin's 1.56 and stands 2 cm proud on each side
        // instead of sharing its surface.
        std::vector<MeshMergeItem> parts{
            {&box, at({0, 0.62f, 0}, {1.76f, 0.62f, 4.1f}), bodyColor},          // lower body
            {&box, at({0, 1.16f, -0.25f}, {1.56f, 0.5f, 2.3f}), bodyColor},      // cabin
            {&box, at({0, 1.18f, 0.10f}, {1.60f, 0.40f, 1.40f}), glass},         // side glass band
            {&box, at({0, 1.14f, 0.92f}, {1.44f, 0.36f, 0.06f}), glass},         // windscreen
            {&box, at({0, 1.14f, -1.42f}, {1.40f, 0.34f, 0.06f}), glass},        // rear window
            {&box, at({0, 0.42f, 2.06f}, {1.70f, 0.22f, 0.06f}), trim},          // front bumper
            {&box, at({0, 0.42f, -2.06f}, {1.70f, 0.22f, 0.06f}), trim},         // rear bumper
            {&box, at({-0.62f, 0.74f, 2.06f}, {0.34f, 0.14f, 0.04f}), lamp},
            {&box, at({0.62f, 0.74f, 2.06f}, {0.34f, 0.14f, 0.04f}), lamp},
            {&box, at({-0.66f, 0.76f, -2.06f}, {0.28f, 0.14f, 0.04f}), rear},
            {&box, at({0.66f, 0.76f, -2.06f}, {0.28f, 0.14f, 0.04f}), rear},
        };
        // The cylinder's axis is y: it is scaled to 0.66 across and 0.26 wide, then laid along x
        // by the quarter turn. Its centre height of 0.33 equals the radius, so the tyre touches
        // the ground at y = 0.
        for (float x : {-0.82f, 0.82f})
            for (float z : {-1.3f, 1.3f}) parts.push_back({&wheel, aboutZ(at({x, 0.33f, z}), 90.0f) * glm::scale(glm::mat4(1), {0.66f, 0.26f, 0.66f}), tyre});
        return MeshBuilder::merge(parts);
    });
}

engine::MeshId ModelLibrary::character(int charaId) {
    // An id out of range becomes 0 before the key is made, so -1 and 7 both reuse character_0 and
    // never read past the table.
    const int id = charaId >= 0 && charaId < kCharacterCount ? charaId : 0;
    return cached("character_" + std::to_string(id), [id] {
        const CharacterLook& look = kLooks[id];
        const MeshData box = MeshBuilder::box(glm::vec3(1.0f));
        const MeshData sphere = MeshBuilder::sphere(0.5f, 14, 10);
        const MeshData limb = MeshBuilder::capsule(0.5f, 1.0f, 10, 3);
        std::vector<MeshMergeItem> parts{
            {&box, at({-0.11f, 0.05f, 0.03f}, {0.16f, 0.1f, 0.28f}), look.shoes},
            {&box, at({0.11f, 0.05f, 0.03f}, {0.16f, 0.1f, 0.28f}), look.shoes},
            {&limb, at({-0.11f, 0.46f, 0}, {0.17f, 0.76f, 0.17f}), look.trousers},
            {&limb, at({0.11f, 0.46f, 0}, {0.17f, 0.76f, 0.17f}), look.trousers},
            {&limb, at({0, 1.1f, 0}, {0.44f, 0.66f, 0.28f}), look.jacket},              // torso
            {&limb, at({-0.29f, 1.08f, 0}, {0.12f, 0.6f, 0.12f}), look.jacket},          // arms
            {&limb, at({0.29f, 1.08f, 0}, {0.12f, 0.6f, 0.12f}), look.jacket},
            {&sphere, at({-0.29f, 0.78f, 0}, {0.1f, 0.1f, 0.1f}), look.skin},            // hands
            {&sphere, at({0.29f, 0.78f, 0}, {0.1f, 0.1f, 0.1f}), look.skin},
            {&sphere, at({0, 1.56f, 0.01f}, {0.3f, 0.32f, 0.3f}), look.skin},            // head
            {&sphere, at({0, 1.62f, -0.02f}, {0.33f, 0.28f, 0.33f}), look.hair},         // hair cap
            {&sphere, at({-0.07f, 1.58f, 0.15f}, {0.04f, 0.05f, 0.02f}), {0.1f, 0.1f, 0.12f, 1}}, // eyes
            {&sphere, at({0.07f, 1.58f, 0.15f}, {0.04f, 0.05f, 0.02f}), {0.1f, 0.1f, 0.12f, 1}},
        };
        if (look.ponytail) parts.push_back({&sphere, at({0, 1.52f, -0.2f}, {0.14f, 0.26f, 0.14f}), look.hair});
        return MeshBuilder::merge(parts);
    });
}

} // namespace Velmora::content
