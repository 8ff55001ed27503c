#pragma once
// The moving leaves of one door: tweens them between their shut and open poses, and holds a
// motion back while someone stands where a leaf would sweep. The player's rig is pushed by
// nothing, so a leaf tweened into a standing player would end up around them; instead the
// door waits until the way is clear and then moves (a shut that someone walks into stops
// where it is and finishes later).
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/handle.h"
#include "kit/tween/tween_handle.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

namespace Velmora {

class DoorLeaves {
public:
    // A leaf and its two poses, local to its parent. The shut pose is where it stands now.
    void add(engine::GameObject& leaf, glm::vec3 openLocalPos, glm::vec3 openLocalEulerDeg);
    // The space the leaves sweep, in the frame of `door` (the trigger object), from their
    // colliders at a few points of the motion.
    void measurePath(const engine::GameObject& door);

    // Bodies in the door's volume, whatever the door's own rule does with them.
    void track(engine::Collider& body);
    void untrack(engine::Collider& body);

    void open(float durationS) { request(Motion::Open, durationS); }
    void close(float durationS) { request(Motion::Close, durationS); }
    // Every frame: starts a waiting motion once its way is clear, halts a running one that
    // someone stepped into.
    void update(const engine::GameObject& door);

    bool isWaiting() const { return m_pending != Motion::None; }
    bool pathClear(const engine::GameObject& door) const { return firstInPath(door) == nullptr; }
    // A tracked body standing where the leaves sweep, or null.
    const engine::Collider* firstInPath(const engine::GameObject& door) const;

private:
    enum class Motion { None, Open, Close };
    struct Leaf {
        engine::Ref<engine::GameObject> go;
        glm::vec3 shutPos{0.0f}, openPos{0.0f};
        glm::quat shutRot{1, 0, 0, 0}, openRot{1, 0, 0, 0};
        glm::vec3 openEulerDeg{0.0f}, shutEulerDeg{0.0f};
        std::vector<kit::TweenHandle> motions;
    };
    void request(Motion motion, float durationS);
    void start(Motion motion);

    std::vector<Leaf> m_leaves;
    std::vector<engine::Ref<engine::Collider>> m_bodies;
    glm::vec3 m_pathMin{0.0f}, m_pathMax{0.0f};
    bool m_hasPath = false;
    Motion m_pending = Motion::None;
    Motion m_running = Motion::None;
    float m_durationS = 0.5f;
};

// The tag that decides what a body is: its own object's ("Player", "RCC_Player", ...).
const std::string& BodyTag(const engine::Collider& body);

} // namespace Velmora
