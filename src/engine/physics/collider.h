#pragma once
// The shape of an object for physics: a box, sphere, capsule or registered mesh, solid or a
// trigger. Alone on an object it is a static body; moving the object (a door on a tween)
// warps it each step. A trigger is kinematic and follows its transform. With a RigidBody on
// the same object the first solid Collider becomes that body's shape.
// Triggers report dynamic and kinematic bodies, never static scenery or other triggers.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/render/mesh_data.h"

namespace engine {

class PhysicsSystem;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
public:
    // Read when the body is made (awake, or rebuild()). Sizes are in the object's local units:
    // the object's world scale is applied, so a unit box on a scaled object fits its mesh.
    ColliderShape shape = ColliderShape::Box;
    glm::vec3 size{1.0f};   // box: full edge lengths
    glm::vec3 center{0.0f}; // shape centre relative to the object's origin
    float radius = 0.5f;    // sphere, capsule
    float height = 2.0f;    // capsule: total height along the object's Y axis, caps included
    MeshId mesh = kNoMesh;  // mesh: a registered mesh, static only
    bool isTrigger = false;
    // Layers this collider collides with (for a trigger: whose bodies it reports). Its own
    // layer is the object's layer at the time the body is made.
    std::uint32_t mask = kAllLayers;
    float friction = 0.6f;
    float restitution = 0.0f;

    Collider& setBox(glm::vec3 fullSize, glm::vec3 centre = glm::vec3(0.0f));
    Collider& setSphere(float r, glm::vec3 centre = glm::vec3(0.0f));
    Collider& setCapsule(float r, float totalHeight, glm::vec3 centre = glm::vec3(0.0f));
    Collider& setMesh(MeshId id);
    Collider& setTrigger(bool trigger);

    BodyId bodyId() const { return m_body; }
    // The physics system of this object's engine, or null when the app registered none.
    PhysicsSystem* physics() const;
    // Remakes the body from the fields above (after changing them, or the object's layer).
    void rebuild();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsSystem;
    void destroyBody();
    ShapeDef makeShape() const;

    BodyId m_body;
    bool m_missingSystemLogged = false;
};

} // namespace engine
