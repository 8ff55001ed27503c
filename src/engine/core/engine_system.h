#pragma once
// A service the engine steps each frame alongside the components: physics, tweens,
// touch controls, cameras. Systems see object activation and destruction so they
// can keep their own state (bodies, trigger contacts, tweens) consistent.
#include <glm/glm.hpp>

namespace engine {

class Engine;
class GameObject;
class Scene;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // After input is in and before any component update (controls, UI drags).
    virtual void preUpdate(Engine&) {}
    // Once per fixed step, after the components' fixedUpdate.
    virtual void fixedStep(Engine&, float dtS) { (void)dtS; }
    // After the components' update and the timed waits (tweens).
    virtual void postUpdate(Engine&) {}
    // After lateUpdate (cameras that follow what moved this frame).
    virtual void lateStep(Engine&) {}
    // Before drawing: alpha is how far real time is between the last two fixed steps.
    virtual void beforeRender(Engine&, float alpha) { (void)alpha; }

    virtual void onObjectActiveChanged(GameObject&, bool activeInHierarchy) { (void)activeInHierarchy; }
    virtual void onObjectDestroyed(GameObject&) {}
    virtual void onSceneUnloading(Scene&) {}

    // The object a tap ray hits first, or null. Used for OnTap on 3D objects.
    virtual GameObject* pick(const glm::vec3& originWS, const glm::vec3& dirWS, float maxDist) {
        (void)originWS;
        (void)dirWS;
        (void)maxDist;
        return nullptr;
    }
};

} // namespace engine
