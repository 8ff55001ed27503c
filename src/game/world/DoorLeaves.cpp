#include "game/world/DoorLeaves.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "kit/tween/tweens.h"

namespace Velmora {

namespace {

// How far a body reaches around its object's origin, sideways: a capsule's radius, half the
// longer side of a box (a car may stand turned).
float reachOf(const engine::Collider& c) {
    switch (c.shape) {
    case engine::ColliderShape::Box: return 0.5f * std::max(c.size.x, c.size.z);
    case engine::ColliderShape::Sphere:
    case engine::ColliderShape::Capsule: return c.radius;
    case engine::ColliderShape::Mesh: break;
    }
    return 0.5f;
}

// A little room between a leaf and whoever it passes.
constexpr float kClearanceM = 0.05f;

kit::Tweens* tweensOf(engine::GameObject& go) {
    return go.engine().system<kit::Tweens>();
}

} // namespace

const std::string& BodyTag(const engine::Collider& body) {
    return body.gameObject().tag();
}

void DoorLeaves::add(engine::GameObject& leaf, glm::vec3 openLocalPos, glm::vec3 openLocalEulerDeg) {
    Leaf l;
    l.go = leaf.ref();
    l.shutPos = leaf.transform().localPosition();
    l.shutRot = leaf.transform().localRotation();
    l.openPos = openLocalPos;
    l.openEulerDeg = openLocalEulerDeg;
    l.openRot = glm::quat(glm::radians(openLocalEulerDeg));
    l.shutEulerDeg = glm::degrees(glm::eulerAngles(l.shutRot));
    m_leaves.push_back(l);
}

void DoorLeaves::measurePath(const engine::GameObject& door) {
    (void)door; // the leaves are the door's children: their local frame is the door's
    m_hasPath = false;
    for (const Leaf& l : m_leaves) {
        engine::GameObject* go = l.go.get();
        if (!go) continue;
        const engine::Collider* solid = go->getComponent<engine::Collider>();
        const glm::vec3 centre = solid ? solid->center : glm::vec3(0.0f);
        const glm::vec3 half = solid ? solid->size * 0.5f : glm::vec3(0.0f);
        // Sliding leaves cover the line between their poses; swinging ones their arc.
        for (int k = 0; k <= 8; ++k) {
            const float t = static_cast<float>(k) / 8.0f;
            const glm::vec3 pos = glm::mix(l.shutPos, l.openPos, t);
            const glm::quat rot = glm::slerp(l.shutRot, l.openRot, t);
            for (int c = 0; c < 8; ++c) {
                const glm::vec3 corner((c & 1) ? half.x : -half.x, (c & 2) ? half.y : -half.y,
                                       (c & 4) ? half.z : -half.z);
                const glm::vec3 p = pos + rot * (centre + corner);
                m_pathMin = m_hasPath ? glm::min(m_pathMin, p) : p;
                m_pathMax = m_hasPath ? glm::max(m_pathMax, p) : p;
                m_hasPath = true;
            }
        }
    }
}

void DoorLeaves::track(engine::Collider& body) {
    for (const auto& b : m_bodies)
        if (b.get() == &body) return;
    m_bodies.push_back(body.refAs<engine::Collider>());
}

void DoorLeaves::untrack(engine::Collider& body) {
    std::erase_if(m_bodies, [&](const engine::Ref<engine::Collider>& b) { return !b || b.get() == &body; });
}

const engine::Collider* DoorLeaves::firstInPath(const engine::GameObject& door) const {
    if (!m_hasPath) return nullptr;
    const glm::mat4 toDoor = glm::inverse(door.transform().localToWorld());
    for (const auto& ref : m_bodies) {
        const engine::Collider* body = ref.get();
        if (!body || !body->isActiveAndEnabled() || body->isTrigger) continue;
        const engine::Transform& t = body->gameObject().transform();
        const glm::vec3 centreWS = t.position() + t.rotation() * body->center;
        const glm::vec3 at = glm::vec3(toDoor * glm::vec4(centreWS, 1.0f));
        const float reach = reachOf(*body) + kClearanceM;
        const float halfHeight = body->shape == engine::ColliderShape::Capsule ? 0.5f * body->height
                                 : body->shape == engine::ColliderShape::Box   ? 0.5f * body->size.y
                                                                               : reach;
        const bool overlaps = at.x + reach > m_pathMin.x && at.x - reach < m_pathMax.x &&
                              at.z + reach > m_pathMin.z && at.z - reach < m_pathMax.z &&
                              at.y + halfHeight > m_pathMin.y && at.y - halfHeight < m_pathMax.y;
        if (overlaps) return body;
    }
    return nullptr;
}

void DoorLeaves::request(Motion motion, float durationS) {
    m_durationS = durationS;
    m_pending = motion;
}

void DoorLeaves::start(Motion motion) {
    const bool opening = motion == Motion::Open;
    m_running = motion;
    int started = 0;
    for (Leaf& l : m_leaves) {
        engine::GameObject* go = l.go.get();
        if (!go) continue;
        kit::Tweens* tweens = tweensOf(*go);
        if (!tweens) {
            // No tween system (bare tests): the leaf is where it is asked to be at once.
            go->transform().setLocalPosition(opening ? l.openPos : l.shutPos);
            go->transform().setLocalRotation(opening ? l.openRot : l.shutRot);
            continue;
        }
        // A new motion starts from wherever the leaf is.
        tweens->killAll(*go);
        l.motions.clear();
        l.motions.push_back(tweens->localMove(*go, opening ? l.openPos : l.shutPos, m_durationS));
        if (l.openRot != l.shutRot) {
            const glm::vec3 euler = opening ? l.openEulerDeg : l.shutEulerDeg;
            l.motions.push_back(tweens->localRotate(*go, euler, m_durationS, kit::RotateMode::Shortest));
        }
        ++started;
    }
    if (started == 0) m_running = Motion::None;
}

void DoorLeaves::update(const engine::GameObject& door) {
    if (m_running != Motion::None) {
        bool active = false;
        for (const Leaf& l : m_leaves)
            for (const kit::TweenHandle& h : l.motions) active = active || h.isActive();
        if (!active) m_running = Motion::None;
    }
    if (m_running == Motion::Close && !pathClear(door)) {
        // Someone stepped into a shutting door: it stops and shuts once they are through.
        for (const Leaf& l : m_leaves)
            if (engine::GameObject* go = l.go.get())
                if (kit::Tweens* tweens = tweensOf(*go)) tweens->killAll(*go);
        m_running = Motion::None;
        m_pending = Motion::Close;
    }
    // Opening leaves move out of the way (into the wall, or out over the veranda ahead of
    // whoever comes), so only shutting waits for a clear way.
    if (m_pending == Motion::None || (m_pending == Motion::Close && !pathClear(door))) return;
    const Motion next = m_pending;
    m_pending = Motion::None;
    start(next);
}

} // namespace Velmora
