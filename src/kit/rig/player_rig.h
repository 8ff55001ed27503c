#pragma once
// A capsule character moved only by its controls: walks and runs relative to a view yaw,
// jumps, climbs steps and walkable slopes, slides off steep ones and is pushed by nothing.
// The object's origin is at the feet; placing the object (setPosition) teleports the rig.
// It adds its own capsule Collider and kinematic RigidBody (keep the object unscaled), so
// triggers see it; it does not ride moving platforms.
#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/physics_types.h"
#include "kit/rig/rig_controls.h"

namespace engine {
class GameObject;
class PhysicsWorld;
} // namespace engine

namespace kit {

class PlayerRig : public engine::Component {
public:
    // Read at awake (capsule) and every step (the rest).
    float radiusM = 0.35f;
    float heightM = 1.8f;
    float walkSpeedMs = 2.5f;
    float runSpeedMs = 6.0f;
    float jumpSpeedMs = 4.0f; // about 0.8 m high: enough for kerbs, not for a 1 m wall
    float stepHeightM = 0.35f;
    float maxSlopeDeg = 45.0f;
    float turnSpeedDegS = 720.0f;
    // Layers the capsule collides with (triggers are never solid to it).
    std::uint32_t collisionMask = engine::kAllLayers;

    void setControls(const RigControls& controls);
    const RigControls& controls() const { return m_controls; }
    // The jump button: jumps at the next physics step if the rig stands on something.
    void requestJump() { m_jumpQueued = true; }
    // The stick is read relative to this yaw (0 faces +z). A view object, when set, wins.
    void setViewYawDeg(float yawDeg) { m_viewYawDeg = yawDeg; }
    void setViewObject(engine::GameObject* view);
    float viewYawDeg() const;

    // Places the feet here, facing yawDeg, with no fall speed carried over.
    void teleport(glm::vec3 feetWS, float yawDeg);
    bool isGrounded() const { return m_grounded; }
    glm::vec3 velocity() const { return m_velocity; }
    engine::BodyId bodyId() const;

    void awake() override;
    void fixedUpdate() override;
    void onEnable() override;

private:
    struct Descent {
        glm::vec3 centre{0.0f};
        bool grounded = false;
        bool steep = false; // stopped by ground too steep to stand on
    };
    Descent descend(const engine::PhysicsWorld& world, glm::vec3 centre, float dropM, float snapM,
                    bool edges) const;
    glm::vec3 slide(const engine::PhysicsWorld& world, glm::vec3 centre, glm::vec3 motion,
                    bool steepBlocks) const;
    std::optional<engine::SweepHit> sweep(const engine::PhysicsWorld& world, glm::vec3 from,
                                          glm::vec3 to) const;
    bool walkable(const engine::PhysicsWorld& world, const engine::SweepHit& hit, glm::vec3 centre,
                  bool edges) const;
    engine::PhysicsWorld* world() const;

    RigControls m_controls;
    bool m_jumpQueued = false;
    float m_viewYawDeg = 0.0f;
    engine::Ref<engine::GameObject> m_view;
    bool m_grounded = false;
    float m_verticalMs = 0.0f;
    glm::vec3 m_velocity{0.0f};
    glm::vec3 m_lastFeetWS{0.0f};
    bool m_placed = false;
};

} // namespace kit
