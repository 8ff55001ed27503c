#pragma once
// The engine's physics service: owns the PhysicsWorld, steps it once per fixed step, keeps
// Collider/RigidBody bodies in step with their objects and delivers trigger events to both
// objects' components after the step. Register it with engine.addSystem(...).
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/handle.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Collider;
class GameObject;
class Scene;
class Transform;

class PhysicsSystem : public EngineSystem {
public:
    explicit PhysicsSystem(glm::vec3 gravity = {0.0f, -9.81f, 0.0f});
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    PhysicsWorld& world() { return m_world; }
    const PhysicsWorld& world() const { return m_world; }
    // How far the drawn frame is between the last two fixed steps (0 = previous step); the
    // value the engine last passed to beforeRender, 1 before any drawing.
    float interpolationAlpha() const { return m_alpha; }
    std::uint64_t stepCount() const { return m_world.stepCount(); }

    // The Collider that owns a body, or null (bodies made directly on the world, or gone).
    Collider* colliderOf(BodyId id) const;
    GameObject* objectOf(BodyId id) const;
    // Nearest hit; triggers only when the filter asks for them. Inactive objects have no bodies.
    std::optional<RaycastHit> raycast(glm::vec3 fromWS, glm::vec3 toWS,
                                      const RaycastFilter& filter = {}) const;

    // EngineSystem. Dynamic bodies write their pose into their (root) objects after every
    // step, blended for drawing and restored before logic runs; game code setting such a
    // transform teleports the body. Static, kinematic and trigger bodies follow their objects'
    // transforms at the start of each step. Trigger events go out right after the step.
    void preUpdate(Engine& engine) override;
    void fixedStep(Engine& engine, float dtS) override;
    void beforeRender(Engine& engine, float alpha) override;
    void onObjectActiveChanged(GameObject& go, bool activeInHierarchy) override;
    void onSceneUnloading(Scene& scene) override;
    // Taps hit solid colliders only: a trigger volume around a tappable object must not hide it.
    GameObject* pick(const glm::vec3& originWS, const glm::vec3& dirWS, float maxDist) override;

    // Collider/RigidBody side, not for game code.
    void registerCollider(Collider& collider, BodyId id);
    void unregisterCollider(BodyId id);
    // The object's pose becomes the reference again (after a teleport or a mode switch), so
    // the next step does not mistake it for a move by game code.
    void markSynced(BodyId id);
    // Puts the body where its object is now, without sweeping (after being switched back on).
    void resync(BodyId id);
    // Hands queued trigger events to the components (the system does this after each step and
    // whenever a body leaves because it was disabled or destroyed).
    void deliverTriggerEvents();

private:
    struct Entry {
        BodyId id; // null: free slot
        Ref<Collider> collider;
        Pose lastWS; // what the object's transform held when we last wrote or read it
        std::uint32_t lastChange = 0; // the transform's change count then
        bool known = false;
    };
    void syncFromTransforms();
    void syncEntry(Entry& entry, bool warp);
    void writeBack(float alpha, bool interpolate);
    void dispatch(Collider& receiver, Collider& other, bool enter);

    PhysicsWorld m_world;
    std::vector<Entry> m_entries; // by body slot, so walks are in a fixed order
    // Slots of the bodies that move (dynamic, kinematic, triggers) and of the static scenery,
    // each sorted: scenery is looked at only when its transform says it changed.
    std::vector<std::uint32_t> m_moving;
    std::vector<std::uint32_t> m_still;
    void remember(Entry& entry, const Transform& t);
    Entry* entryOf(BodyId id);
    const Entry* entryOf(BodyId id) const;
    std::map<std::pair<BodyId, BodyId>, unsigned> m_entered; // (trigger, other) -> sides told "enter"
    const Scene* m_unloading = nullptr;
    float m_alpha = 1.0f;
};

} // namespace engine
