#pragma once
// Position, rotation and scale of a GameObject relative to its parent.
// World values are computed through the parent chain on demand and cached until this
// transform or one of its parents changes.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return m_owner; }

    // Local space.
    const glm::vec3& localPosition() const { return m_localPosition; }
    const glm::quat& localRotation() const { return m_localRotation; }
    const glm::vec3& localScale() const { return m_localScale; }
    void setLocalPosition(const glm::vec3& p) {
        m_localPosition = p;
        markDirty();
    }
    void setLocalRotation(const glm::quat& q) {
        m_localRotation = glm::normalize(q);
        markDirty();
    }
    void setLocalScale(const glm::vec3& s) {
        m_localScale = s;
        markDirty();
    }
    void setLocalEulerDeg(const glm::vec3& eulerDeg);
    // The angles setLocalEulerDeg would take to give the local rotation (yaw in -180..180).
    glm::vec3 localEulerDeg() const;

    // World space.
    glm::vec3 position() const;
    glm::quat rotation() const;
    void setPosition(const glm::vec3& positionWS);
    void setRotation(const glm::quat& rotationWS);
    glm::mat4 localToWorld() const;
    glm::mat4 localMatrix() const;

    // Yaw about the vertical axis in degrees (0 faces +z, 90 faces +x), in (-180, 180].
    float yawDeg() const;
    void setYawDeg(float yawDeg); // world rotation becomes a pure yaw
    void rotateYawDeg(float deltaDeg); // about the object's own vertical axis

    glm::vec3 forward() const; // +z of the object in world space
    glm::vec3 right() const;   // +x
    glm::vec3 up() const;      // +y
    void translate(const glm::vec3& deltaWS) { setPosition(position() + deltaWS); }

    // Hierarchy.
    Transform* parent() const { return m_parent; }
    const std::vector<Transform*>& children() const { return m_children; }
    // keepWorld keeps the world pose; otherwise the local values stay as they are.
    void setParent(Transform* parent, bool keepWorld = true);
    // Moves to the end of its parent's children: drawn over its siblings, first to take pointers.
    void setAsLastSibling();
    bool isChildOf(const Transform& other) const;
    // Goes up when the world pose may have changed (this transform's or a parent's values,
    // reparenting) since it was last worked out: a watcher that notes the count as it reads the
    // pose can later tell "not moved" without working the pose out. (A parent moved twice
    // between two reads of this pose counts once here.)
    std::uint32_t changeCount() const { return m_changes; }

    static glm::quat yawRotation(float yawDeg);
    static float yawOf(const glm::quat& q);

private:
    friend class GameObject;
    void detachChild(Transform* child);
    // This transform's and its descendants' cached world values are stale. A dirty transform
    // always has dirty descendants, so marking stops at the first one already dirty (whose
    // descendants have counted a change since their world values were last worked out).
    void markDirty();

    GameObject& m_owner;
    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    mutable glm::mat4 m_world{1.0f};
    mutable glm::quat m_worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool m_worldDirty = true;
    std::uint32_t m_changes = 0;
};

} // namespace engine
