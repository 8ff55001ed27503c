#pragma once
// Drives a car along a polyline of waypoints using only its CarControls, as a player would:
// pure-pursuit steering, a speed PI loop, and a speed plan that brakes ahead of curves and
// stops at the last waypoint. Scenario tests and demo laps use it.
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "kit/vehicle/car_controls.h"

namespace kit {

class Car;

struct AutopilotSettings {
    float targetSpeedKmh = 60.0f;     // where the path gives no speed of its own
    float maxLateralAccelMps2 = 4.0f; // cornering the plan allows
    float brakeDecelMps2 = 4.0f;      // planned slowing before curves and the end
    float lookaheadMinM = 5.0f;
    float lookaheadMaxM = 30.0f;
    float lookaheadTimeS = 0.9f; // lookahead distance = speed x this, clamped
    float speedKp = 0.4f;        // throttle per m/s of speed error
    float speedKi = 0.15f;
    float brakeKp = 0.35f;         // brake per m/s too fast
    float arriveToleranceM = 1.5f; // the end counts as reached this close
};

// What the autopilot needs to know about the car each step.
struct AutopilotInput {
    glm::vec3 positionWS{0.0f};
    glm::vec3 forwardWS{0.0f, 0.0f, 1.0f};
    glm::vec3 upWS{0.0f, 1.0f, 0.0f};
    float forwardSpeedMps = 0.0f;
    float wheelbaseM = 2.6f;
    float steerLockDeg = 30.0f; // the car's full-steer angle at its current speed
    float dtS = 1.0f / 60.0f;
};

class Autopilot {
  public:
    explicit Autopilot(AutopilotSettings settings = {});

    // Speeds, when given, are per waypoint in km/h (same count as the waypoints). Fewer than
    // two distinct points, or a speed list of the wrong size, is refused (returns false).
    bool setPath(const std::vector<glm::vec3>& waypointsWS, const std::vector<float>& speedsKmh = {});
    bool hasPath() const { return m_points.size() >= 2; }
    // Back to the start of the path (progress 0, controller state cleared).
    void restart();

    CarControls update(const AutopilotInput& input);
    // Reads the car and returns what to do with its controls, leaving them alone (for a
    // driver that plays them through the player's own controls).
    CarControls plan(const Car& car, float dtS);
    // Reads the car, writes its controls and returns them.
    CarControls drive(Car& car, float dtS);

    float lengthM() const { return m_lengthM; }
    float distanceAlongM() const { return m_distanceM; }
    float progress() const { return m_lengthM > 0.0f ? m_distanceM / m_lengthM : 0.0f; }
    bool finished() const { return m_finished; }
    float crossTrackErrorM() const { return m_crossTrackM; } // distance from the path now
    float plannedSpeedKmhAt(float distanceM) const;
    const AutopilotSettings& settings() const { return m_settings; }

  private:
    struct Sample {
        glm::vec3 position{0.0f};
        float distanceM = 0.0f;
        float speedMps = 0.0f; // planned
    };
    glm::vec3 pointAt(float distanceM) const;
    void project(glm::vec3 positionWS);

    AutopilotSettings m_settings;
    std::vector<Sample> m_points;
    float m_lengthM = 0.0f;
    std::size_t m_segment = 0;
    bool m_located = false;
    float m_distanceM = 0.0f;
    float m_crossTrackM = 0.0f;
    float m_integral = 0.0f;
    bool m_finished = false;
};

} // namespace kit
