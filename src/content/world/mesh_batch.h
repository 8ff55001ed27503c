#pragma once
// Gathers the static pieces of one area (boxes, ramps, ribbons) with their colours and
// turns them into one vertex-coloured mesh on one object, plus the static colliders of
// the solid pieces, so an area costs one draw and a handful of bodies.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace Velmora::content::world {

enum class Solid { No, Yes };

class MeshBatch {
  public:
    // Pieces are given in world space; the built object sits at originWS (the point the
    // camera's per-layer culling measures from), so pick the area's middle.
    explicit MeshBatch(glm::vec3 originWS);

    void box(glm::vec3 centreWS, glm::vec3 sizeM, glm::vec4 color, Solid solid = Solid::Yes,
             float yawDeg = 0.0f);
    // Collider only (ground under planes, invisible guards).
    void solidBox(glm::vec3 centreWS, glm::vec3 sizeM, float yawDeg = 0.0f);
    void boxMinMax(glm::vec3 minWS, glm::vec3 maxWS, glm::vec4 color, Solid solid = Solid::Yes);
    // Any mesh placed by a world transform; a solid one becomes a static triangle mesh.
    void mesh(const engine::MeshData& mesh, const glm::mat4& transformWS, glm::vec4 color,
              Solid solid = Solid::No);

    bool empty() const { return m_pieces.empty(); }
    std::size_t solidCount() const { return m_boxes.size() + m_meshes.size(); }

    // One object with the merged mesh (white material, colours in the vertices) and, when
    // the engine has physics, the colliders.
    engine::GameObject& build(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                              int layer) const;

  private:
    struct Piece {
        std::shared_ptr<const engine::MeshData> mesh;
        glm::mat4 transformWS;
        glm::vec4 color;
    };
    struct SolidBox {
        glm::vec3 centreWS;
        glm::vec3 sizeM;
        float yawDeg;
    };
    glm::vec3 m_originWS;
    std::shared_ptr<const engine::MeshData> m_unitBox;
    std::vector<Piece> m_pieces;
    std::vector<SolidBox> m_boxes;
    std::vector<engine::MeshData> m_meshes; // solid meshes, already in world space
};

// Whether builders should add colliders: only when the engine runs a physics system (a
// collider without one logs an error per object).
bool worldHasPhysics(const engine::Scene& scene);

// A trigger volume (box) on its own object, on the trigger layer.
engine::GameObject& makeTriggerBox(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                                   glm::vec3 centreWS, glm::vec3 sizeM, float yawDeg = 0.0f);

} // namespace Velmora::content::world
