#pragma once
// Third-person camera on foot: trails a target from behind and above, looks at it, and pulls
// in when a wall comes between them; someone passing between them is drawn see-through
// instead. Switched off (setEnabled(false)) while driving, when another camera takes over.
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/physics_types.h"

namespace engine {
class GameObject;
class MeshRenderer;
}

namespace kit {

class FollowCamera : public engine::Component {
public:
    float distanceM = 4.5f;
    float pivotHeightM = 1.5f; // looked-at point above the target's origin
    float pitchDeg = 15.0f;    // positive looks down
    float wallMarginM = 0.25f;
    float minDistanceM = 0.4f;
    // How quickly the camera swings behind a target walking away from it (1/s); 0 = never.
    // Only motion away from the view counts: a target walking sideways or towards the camera
    // leaves the view's heading alone, so "sideways" stays sideways.
    float yawFollowRate = 3.0f;
    float positionRate = 12.0f;
    // Pulled in closer than this to the pivot, the lens would sit inside the target's own
    // model: its renderers are switched off until the camera backs out again (0 = never).
    float hideTargetWithinM = 0.0f;
    // Layers that block the view (the target's own bodies are always skipped).
    std::uint32_t obstacleMask = engine::kAllLayers;
    // Layers whose bodies come and go too quickly to pull the camera in for (people walking
    // past): one that stands between the lens and the target is drawn at seeThroughAlpha of
    // its own opacity while it does, so the target stays in view. 0 = none.
    std::uint32_t seeThroughMask = 0;
    float seeThroughAlpha = 0.3f;
    // About half the target's width: someone covering a part of it is in the way too.
    float seeThroughRadiusM = 0.25f;

    void setTarget(engine::GameObject* target);
    engine::GameObject* target() const { return m_target.get(); }
    float yawDeg() const { return m_yawDeg; }
    void setYawDeg(float yawDeg) { m_yawDeg = yawDeg; }
    void addYawDeg(float deltaDeg) { m_yawDeg += deltaDeg; }
    // Jumps to the resting spot at once (after teleports, scene starts).
    void snap();

    bool hidesTarget() const { return !m_hidden.empty(); }
    // Whether the object is drawn see-through now because it stands in the view.
    bool seesThrough(const engine::GameObject& object) const;

    void start() override;
    void lateUpdate() override;
    void onDisable() override;

private:
    void place(float dtS, bool immediate);
    void hideTarget(bool hide);
    // Makes see-through what stands between the lens and the target now, and solid again what
    // no longer does (everything, given an empty list).
    void seeThrough(const std::vector<engine::GameObject*>& blockers);
    std::vector<engine::GameObject*> blockersOfTheView(glm::vec3 lensWS) const;

    struct SeenThrough {
        engine::Ref<engine::GameObject> object;
        // Each renderer of the object with the opacity it had.
        std::vector<std::pair<engine::Ref<engine::MeshRenderer>, float>> renderers;
    };

    engine::Ref<engine::GameObject> m_target;
    float m_yawDeg = 0.0f;
    float m_currentDistanceM = -1.0f;
    glm::vec3 m_lastTargetWS{0.0f};
    // Only the renderers this camera switched off, so it never shows what others hid.
    std::vector<engine::Ref<engine::MeshRenderer>> m_hidden;
    std::vector<SeenThrough> m_seenThrough;
};

} // namespace kit
