#pragma once
// Walks the on-foot character to a list of waypoints with nothing but the stick a person
// would hold: each frame it turns where the feet are and where the view looks into a
// "Move" stick value. It never places the rig or sets its speed, so closed doors, walls
// and stairs stop or carry it exactly as they would a player; when the path stops
// getting shorter for a while it gives up and says it is stuck.
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Input;
}

namespace kit {

class PlayerRig;

struct WalkPilotSettings {
    float arriveRadiusM = 0.5f;    // the last waypoint counts as reached this close (level distance)
    float passRadiusM = 0.8f;      // a waypoint on the way counts as passed this close
    float heightToleranceM = 1.2f; // and only this near in height: a floor above is not here
    float stuckAfterS = 3.0f;      // no progress for this long is stuck
    float progressM = 0.25f;       // the path must get this much shorter to count as progress
    float walkStick = 0.85f;       // stick length when walking (the game runs from about 0.92)
    float runStick = 1.0f;
};

enum class WalkStatus { Idle, Walking, Arrived, Stuck };
const char* walkStatusName(WalkStatus status);

class WalkPilot {
  public:
    explicit WalkPilot(WalkPilotSettings settings = {});

    // Starts walking to these points in order. An empty list or a point that is not finite
    // is refused (returns false and leaves the pilot idle).
    bool setPath(const std::vector<glm::vec3>& waypointsWS);
    void setRun(bool run) { m_run = run; }
    bool running() const { return m_run; }
    // Lets go of the stick; the pilot is idle until the next path.
    void stop();

    // One frame: where the feet are, which way the view looks (yaw 0 faces +z) and the frame
    // time. Returns the stick to hold: x right, y forward, relative to the view, length <= 1.
    glm::vec2 update(glm::vec3 feetWS, float viewYawDeg, float dtS);
    // The same, reading the rig's feet and view.
    glm::vec2 update(const PlayerRig& rig, float dtS);

    WalkStatus status() const { return m_status; }
    glm::vec2 stick() const { return m_stick; }
    std::size_t waypointIndex() const { return m_next; } // the point walked to now
    std::size_t waypointCount() const { return m_points.size(); }
    float remainingM() const { return m_remainingM; } // level distance still to walk
    const WalkPilotSettings& settings() const { return m_settings; }

    // Holds a stick value on the gamepad's left stick, undoing the controls' dead zone so the
    // "Move" stick reads back the same value (pass the controls' padDeadZone).
    static void holdPadStick(engine::Input& input, glm::vec2 move, float padDeadZone);

  private:
    float remainingFrom(glm::vec3 feetWS) const;

    WalkPilotSettings m_settings;
    std::vector<glm::vec3> m_points;
    std::size_t m_next = 0;
    bool m_run = false;
    WalkStatus m_status = WalkStatus::Idle;
    glm::vec2 m_stick{0.0f};
    float m_remainingM = 0.0f;
    float m_bestRemainingM = 0.0f;
    float m_sinceProgressS = 0.0f;
};

} // namespace kit
