/*
 * Collects boxes and meshes given in world space, then turns them into one merged render mesh and
 * a set of static colliders on one scene object. The adding calls only fill lists, kept apart for
 * what is drawn and what is solid, so a piece can be in either or both. Building walks those
 * lists, shifts the geometry relative to the batch origin and leaves the batch itself unchanged.
 * Colliders are skipped when the engine has no physics system, while the drawn mesh is made either
 * way.
 */
#include "content/world/mesh_batch.h"

#include <glm/gtc/matrix_transform.hpp>

#include "content/world/world_plan.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"

namespace Velmora::content::world {

namespace {

// Scale acts first, then yaw, then translation, so the size is measured along the box's own axes
// and the turn is about its centre. Scaling after the turn would skew a yawed box.
glm::mat4 boxTransform(glm::vec3 centre, glm::vec3 size, float yawDeg) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), centre);
    if (yawDeg != 0.0f) m = glm::rotate(m, glm::radians(yawDeg), glm::vec3(0, 1, 0));
    return glm::scale(m, size);
}

} // namespace

MeshBatch::MeshBatch(glm::vec3 originWS)
    : m_originWS(originWS),
      m_unitBox(std::make_shared<const engine::MeshData>(engine::MeshBuilder::box(glm::vec3(1.0f)))) {}

void MeshBatch::box(glm::vec3 centreWS, glm::vec3 sizeM, glm::vec4 color, Solid solid, float yawDeg) {
    m_pieces.push_back({m_unitBox, boxTransform(centreWS, sizeM, yawDeg), color});
    if (solid == Solid::Yes) m_boxes.push_back({centreWS, sizeM, yawDeg});
}

void MeshBatch::solidBox(glm::vec3 centreWS, glm::vec3 sizeM, float yawDeg) {
    m_boxes.push_back({centreWS, sizeM, yawDeg});
}

void MeshBatch::boxMinMax(glm::vec3 minWS, glm::vec3 maxWS, glm::vec4 color, Solid solid) {
    // The absolute difference lets the corners come in swapped: x from 8 to -8 still gives centre
    // 0 and size 16.
    box((minWS + maxWS) * 0.5f, glm::abs(maxWS - minWS), color, solid);
}

void MeshBatch::mesh(const engine::MeshData& mesh, const glm::mat4& transformWS, glm::vec4 color,
                     Solid solid) {
    m_pieces.push_back({std::make_shared<const engine::MeshData>(mesh), transformWS, color});
    if (solid == Solid::Yes) {
        engine::MeshData world = mesh;
        for (glm::vec3& p : world.positions)
            p = glm::vec3(transformWS * glm::vec4(p, 1.0f));
        // A negative determinant means the transform mirrors the mesh, which turns its triangles
        // inside out. Swapping two indices, (0, 1, 2) to (0, 2, 1), restores their facing.
        const bool mirrored = glm::determinant(glm::mat3(transformWS)) < 0.0f;
        if (mirrored)
            for (std::size_t t = 0; t + 2 < world.indices.size(); t += 3)
                std::swap(world.indices[t + 1], world.indices[t + 2]);
        m_meshes.push_back(std::move(world));
    }
}

engine::GameObject& MeshBatch::build(engine::Scene& scene, const std::string& name,
                                     engine::GameObject* parent, int layer) const {
    engine::GameObject& go = scene.createObject(name, parent);
    go.transform().setPosition(m_originWS);
    go.setLayer(layer);
    const glm::mat4 toLocal = glm::translate(glm::mat4(1.0f), -m_originWS);
    if (!m_pieces.empty()) {
        std::vector<engine::MeshMergeItem> items;
        items.reserve(m_pieces.size());
        for (const Piece& p : m_pieces)
            items.push_back({p.mesh.get(), toLocal * p.transformWS, p.color});
        const engine::MeshId id = scene.addMesh(engine::MeshBuilder::merge(items), name, engine::CpuCopy::UntilUploaded);
        go.addComponent<engine::MeshRenderer>(id, engine::Material{});
    }
    if (!worldHasPhysics(scene)) return go;
    int yawed = 0;
    for (const SolidBox& b : m_boxes) {
        if (b.yawDeg == 0.0f) {
            go.addComponent<engine::Collider>().setBox(b.sizeM, b.centreWS - m_originWS);
            continue;
        }
        // The box collider is given a size and an offset but no angle, so each yawed box gets a
        // child object to carry its turn.
        engine::GameObject& child = scene.createObject(name + "_Solid" + std::to_string(yawed++), &go);
        child.setLayer(layer);
        child.transform().setPosition(b.centreWS);
        child.transform().setYawDeg(b.yawDeg);
        child.addComponent<engine::Collider>().setBox(b.sizeM);
    }
    for (std::size_t i = 0; i < m_meshes.size(); ++i) {
        engine::MeshData local = m_meshes[i];
        for (glm::vec3& p : local.positions)
            p -= m_originWS;
        // Must follow the shift, or the bounds would still describe the world positions.
        local.computeBounds();
        const engine::MeshId id = scene.addMesh(std::move(local), name + "_collision");
        go.addComponent<engine::Collider>().setMesh(id);
    }
    return go;
}

bool worldHasPhysics(const engine::Scene& scene) {
    return scene.engine().system<engine::PhysicsSystem>() != nullptr;
}

engine::GameObject& makeTriggerBox(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                                   glm::vec3 centreWS, glm::vec3 sizeM, float yawDeg) {
    // The object, its layer and its pose exist even without physics; only the collider is left
    // out.
    engine::GameObject& go = scene.createObject(name, parent);
    go.setLayer(layers::kTriggers);
    go.transform().setPosition(centreWS);
    if (yawDeg != 0.0f) go.transform().setYawDeg(yawDeg);
    if (worldHasPhysics(scene)) go.addComponent<engine::Collider>().setBox(sizeM).setTrigger(true);
    return go;
}

} // namespace Velmora::content::world
