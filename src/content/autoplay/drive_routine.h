#pragma once
// An autoplay routine that drives the boarded car along a line with the autopilot, through
// the gamepad a player would hold, until the line ends; it has cleared when its lesson's
// clear count went up on the way.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/autoplay/autoplay_routine.h"
#include "kit/autopilot/autopilot.h"
#include "kit/autopilot/pad_driver.h"

namespace Velmora::content::autoplay {

struct Waypoint {
    glm::vec3 positionWS{0.0f};
    float speedKmh = 40.0f; // the most the line allows here; corners slow it further
};

struct DriveLine {
    std::vector<Waypoint> points;
    kit::AutopilotSettings settings;
};

// Rounds each corner of a line with an arc of up to radiusM, so the line is one a car can
// follow; the arc keeps the corner's speed.
std::vector<Waypoint> rounded(const std::vector<Waypoint>& line, float radiusM);

// How many times the lesson has been cleared so far (0 or 1 for a lesson that clears once;
// a course counts its challenges too).
using ClearCount = std::function<int(engine::Engine&)>;

class DriveRoutine : public AutoplayRoutine {
public:
    // `line` is asked for at the start, given where the car stands and where it points.
    DriveRoutine(std::function<DriveLine(glm::vec3 carWS, glm::vec3 forwardWS)> line, ClearCount clears,
                 bool clearsOnce, float timeLimitS = 600.0f);

    bool doneBefore(engine::Engine& engine) const override { return m_clearsOnce && m_clears && m_clears(engine) > 0; }
    void begin(engine::Engine& engine) override;
    RoutineStatus step(engine::Engine& engine, float dtS) override;
    void end(engine::Engine& engine) override;

    const kit::Autopilot& autopilot() const { return m_pilot; }
    // Plays the controls on the keyboard (steering keys tapped as a person taps them)
    // instead of the gamepad.
    void useKeyboard(bool keys) { m_keys = keys; }

private:
    RoutineStatus fail(std::string why);

    std::function<DriveLine(glm::vec3, glm::vec3)> m_line;
    ClearCount m_clears;
    bool m_clearsOnce = false;
    float m_timeLimitS;
    kit::Autopilot m_pilot;
    kit::PadDriver m_pad;
    bool m_keys = false;
    float m_steerCarry = 0.0f, m_gasCarry = 0.0f, m_brakeCarry = 0.0f;
    int m_clearsAtStart = 0;
    bool m_cleared = false;
    float m_elapsedS = 0.0f;
    float m_upsideDownS = 0.0f;
    float m_stillS = 0.0f;
    float m_topKmh = 0.0f;
    bool m_begun = false;
};

} // namespace Velmora::content::autoplay
