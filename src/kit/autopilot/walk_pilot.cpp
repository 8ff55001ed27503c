/*
 * Steers a walking character along waypoints by computing a stick value each frame. setPath() arms
 * the pilot, and update() then skips the waypoints already reached, checks that the remaining path
 * is still shrinking, and turns the direction to the next point into view-relative axes. Arrived
 * and Stuck both leave the stick at zero until a new path is set. holdPadStick() keeps no state,
 * so other drivers can share it.
 */
#include "kit/autopilot/walk_pilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "kit/rig/player_rig.h"

namespace kit {

namespace {

float levelDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(b.x - a.x, b.z - a.z)); }

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Pad value whose dead-zone rescale gives back v (0 stays 0).
float throughDeadZone(float v, float deadZone) {
    if (std::abs(v) < 1e-4f) return 0.0f;
    // With a dead zone of 0.2, a wanted 0.5 is sent as 0.2 + 0.5 * 0.8 = 0.6, which rescales to
    // (0.6 - 0.2) / 0.8 = 0.5.
    return std::copysign(deadZone + std::min(std::abs(v), 1.0f) * (1.0f - deadZone), v);
}

} // namespace

const char* walkStatusName(WalkStatus status) {
    switch (status) {
    case WalkStatus::Idle: return "idle";
    case WalkStatus::Walking: return "walking";
    case WalkStatus::Arrived: return "arrived";
    case WalkStatus::Stuck: return "stuck";
    }
    return "?";
}

WalkPilot::WalkPilot(WalkPilotSettings settings) : m_settings(settings) {}

bool WalkPilot::setPath(const std::vector<glm::vec3>& waypointsWS) {
    stop();
    if (waypointsWS.empty() || !std::all_of(waypointsWS.begin(), waypointsWS.end(), finite)) return false;
    m_points = waypointsWS;
    m_status = WalkStatus::Walking;
    // Infinity makes the first update count as progress, whatever the length of the path.
    m_bestRemainingM = std::numeric_limits<float>::infinity();
    return true;
}

void WalkPilot::stop() {
    m_points.clear();
    m_next = 0;
    m_status = WalkStatus::Idle;
    m_stick = glm::vec2(0.0f);
    m_remainingM = 0.0f;
    m_sinceProgressS = 0.0f;
}

float WalkPilot::remainingFrom(glm::vec3 feetWS) const {
    float m = levelDistance(feetWS, m_points[m_next]);
    for (std::size_t i = m_next + 1; i < m_points.size(); ++i) m += levelDistance(m_points[i - 1], m_points[i]);
    return m;
}

glm::vec2 WalkPilot::update(glm::vec3 feetWS, float viewYawDeg, float dtS) {
    // Cleared first, so every early return below lets go of the stick.
    m_stick = glm::vec2(0.0f);
    if (m_status != WalkStatus::Walking) return m_stick;
    // Loops because several close waypoints can be passed in one frame.
    for (;;) {
        const glm::vec3 target = m_points[m_next];
        const bool last = m_next + 1 == m_points.size();
        const float radius = last ? m_settings.arriveRadiusM : m_settings.passRadiusM;
        if (levelDistance(feetWS, target) > radius || std::abs(feetWS.y - target.y) > m_settings.heightToleranceM)
            break;
        if (last) {
            m_status = WalkStatus::Arrived;
            m_remainingM = 0.0f;
            return m_stick;
        }
        ++m_next;
    }

    m_remainingM = remainingFrom(feetWS);
    // The best distance moves only in steps of progressM, so slow walking adds up to progress
    // while swaying back and forth does not reset the timer.
    if (m_remainingM < m_bestRemainingM - m_settings.progressM) {
        m_bestRemainingM = m_remainingM;
        m_sinceProgressS = 0.0f;
    } else if ((m_sinceProgressS += dtS) >= m_settings.stuckAfterS) {
        m_status = WalkStatus::Stuck;
        return m_stick;
    }

    glm::vec2 toward(m_points[m_next].x - feetWS.x, m_points[m_next].z - feetWS.z);
    const float len = glm::length(toward);
    // Right under or over the point (another floor): no way to push there from here.
    if (len < 1e-4f) return m_stick;
    toward /= len;
    const float yaw = glm::radians(viewYawDeg);
    const glm::vec2 forward(std::sin(yaw), std::cos(yaw));
    // At yaw 90 forward is +x and right is -z, so a target towards +x gives (0, 1) before scaling
    // by push.
    const glm::vec2 right(std::cos(yaw), -std::sin(yaw));
    const float push = m_run ? m_settings.runStick : m_settings.walkStick;
    m_stick = glm::vec2(glm::dot(toward, right), glm::dot(toward, forward)) * push;
    return m_stick;
}

glm::vec2 WalkPilot::update(const PlayerRig& rig, float dtS) {
    return update(rig.gameObject().transform().position(), rig.viewYawDeg(), dtS);
}

void WalkPilot::holdPadStick(engine::Input& input, glm::vec2 move, float padDeadZone) {
    input.setPadConnected(true);
    input.setPadAxis(engine::PadAxis::LeftX, throughDeadZone(move.x, padDeadZone));
    // Pads report y down positive.
    input.setPadAxis(engine::PadAxis::LeftY, -throughDeadZone(move.y, padDeadZone));
}

} // namespace kit
