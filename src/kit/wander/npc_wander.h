#pragma once
// A person who strolls about an area on its own: walks to a random free point, rests a
// while, picks the next one. It turns before it walks, keeps to floor it can see under its
// feet (no stepping off stairs edges or landings), and stops short of walls, closed doors,
// other people and the player, choosing another way instead of walking through them.
// The object moves by its transform (keep it kinematic); its floor height never changes.
// Game code can stop and resume it (a person who talks), or send it off to a new point.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

namespace kit {

class NpcWander : public engine::Component {
  public:
    glm::vec2 areaMinXZ{-1.0f};
    glm::vec2 areaMaxXZ{1.0f};
    float walkSpeedMs = 1.0f;
    float turnSpeedDegS = 220.0f;
    float restMinS = 1.5f, restMaxS = 5.0f;
    float bodyRadiusM = 0.3f;
    float chestHeightM = 1.0f;
    // Floor lower than this under the next step is an edge.
    float maxDropM = 0.25f;
    // What blocks the way (walls, doors, people, the player) and what counts as floor.
    std::uint32_t obstacleMask = engine::kAllLayers;
    std::uint32_t floorMask = engine::kAllLayers;

    enum class State { Resting, Turning, Walking };

    void stopMovement() { m_stopped = true; }
    void resumeMovement();
    // Forgets the current goal and looks for a new one after a short rest.
    void wander();
    bool isStopped() const { return m_stopped; }
    State state() const { return m_state; }
    glm::vec3 target() const { return m_target; }

    // Whether a walk from `fromFeet` to `toFeet` is clear and has floor all along.
    bool pathIsClear(glm::vec3 fromFeet, glm::vec3 toFeet) const;
    bool floorUnder(glm::vec3 feet) const;

    void start() override;
    void update() override;

  private:
    bool pickTarget();
    void rest(float minS, float maxS);
    engine::RaycastFilter filter(std::uint32_t mask) const;

    State m_state = State::Resting;
    glm::vec3 m_target{0.0f};
    float m_restLeftS = 0.0f;
    bool m_stopped = false;
    bool m_wayChecked = false; // since the walk began, the way ahead of m_checkedFrom was clear
    glm::vec3 m_checkedFrom{0.0f};
};

} // namespace kit
