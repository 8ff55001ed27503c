/*
 * Keeps a local pose per node and derives world values lazily: setters write the local fields and
 * call markDirty, and localToWorld rebuilds the cached matrix and rotation when they are next
 * needed. World setters first convert into the parent's space, so the local values stay the single
 * source. Reparenting edits both child lists and tells the engine that the hierarchy changed.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

void Transform::setLocalEulerDeg(const glm::vec3& eulerDeg) {
    // Applied roll (z) first, then pitch (x), then yaw (y), so the yaw stays a pure heading.
    const glm::vec3 r = glm::radians(eulerDeg);
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    m_localRotation = glm::normalize(qy * qx * qz);
    markDirty();
}

glm::vec3 Transform::localEulerDeg() const {
    // Undoes yaw * pitch * roll: the rotated z axis gives yaw and pitch, the rotated x axis roll.
    const glm::mat3 m = glm::mat3_cast(m_localRotation);
    // A pitch of 30 degrees makes m[2][1] -0.5, and asin(0.5) gives 30 back. Rounding can push the
    // entry just past 1, where asin would return NaN, hence the clamp.
    const float pitch = std::asin(std::clamp(-m[2][1], -1.0f, 1.0f));
    float yaw = 0.0f, roll = 0.0f;
    if (std::abs(m[2][1]) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near a pitch of 90 or -90 degrees yaw and roll turn about the same line, so roll stays 0
        // and yaw takes the whole turn.
        yaw = std::atan2(-m[0][2], m[0][0]);
    }
    return glm::degrees(glm::vec3(pitch, yaw, roll));
}

void Transform::markDirty() {
    // Counted before the early return, so a change to an already dirty transform still shows in
    // changeCount().
    ++m_changes;
    if (m_worldDirty) return;
    m_worldDirty = true;
    for (Transform* child : m_children) child->markDirty();
}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), m_localPosition);
    m *= glm::mat4_cast(m_localRotation);
    return glm::scale(m, m_localScale);
}

glm::mat4 Transform::localToWorld() const {
    if (m_worldDirty) {
        m_world = m_parent ? m_parent->localToWorld() * localMatrix() : localMatrix();
        // Rotation is cached on its own because the matrix columns also carry scale.
        m_worldRotation = m_parent ? glm::normalize(m_parent->rotation() * m_localRotation) : m_localRotation;
        m_worldDirty = false;
    }
    return m_world;
}

glm::vec3 Transform::position() const {
    return m_parent ? glm::vec3(localToWorld()[3]) : m_localPosition;
}

glm::quat Transform::rotation() const {
    if (!m_parent) return m_localRotation;
    localToWorld();
    return m_worldRotation;
}

void Transform::setPosition(const glm::vec3& positionWS) {
    // With an unrotated parent at x = 10 and scale 2, world x = 14 is stored as local x = 2.
    if (!m_parent) m_localPosition = positionWS;
    else m_localPosition = glm::vec3(glm::inverse(m_parent->localToWorld()) * glm::vec4(positionWS, 1.0f));
    markDirty();
}

void Transform::setRotation(const glm::quat& rotationWS) {
    m_localRotation = m_parent ? glm::normalize(glm::inverse(m_parent->rotation()) * rotationWS)
                               : glm::normalize(rotationWS);
    markDirty();
}

glm::quat Transform::yawRotation(float yawDeg) { return glm::angleAxis(glm::radians(yawDeg), glm::vec3(0, 1, 0)); }

float Transform::yawOf(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    // Looking straight up or down leaves no heading to measure, so yaw is defined as 0.
    if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) return 0.0f;
    return glm::degrees(std::atan2(f.x, f.z));
}

float Transform::yawDeg() const { return yawOf(rotation()); }
void Transform::setYawDeg(float yawDeg) { setRotation(yawRotation(yawDeg)); }
void Transform::rotateYawDeg(float deltaDeg) {
    m_localRotation = glm::normalize(m_localRotation * yawRotation(deltaDeg));
    markDirty();
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = m_parent; t; t = t->m_parent)
        if (t == &other) return true;
    return false;
}

void Transform::detachChild(Transform* child) { std::erase(m_children, child); }

void Transform::setAsLastSibling() {
    if (!m_parent || m_parent->m_children.back() == this) return;
    m_parent->detachChild(this);
    m_parent->m_children.push_back(this);
    m_owner.engine().hierarchyChanged();
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    // Taking itself or a descendant as parent would close a loop, and the walks up the parent
    // chain would never end.
    if (parent == m_parent || parent == this || (parent && parent->isChildOf(*this))) return;
    // Read while the old parent is still linked. Scale is not saved, so even with keepWorld the
    // world size can change under a scaled parent.
    const glm::vec3 pos = position();
    const glm::quat rot = rotation();
    if (m_parent) m_parent->detachChild(this);
    m_parent = parent;
    if (m_parent) m_parent->m_children.push_back(this);
    markDirty();
    m_owner.engine().hierarchyChanged();
    if (keepWorld) {
        setPosition(pos);
        setRotation(rot);
    }
}

} // namespace engine
