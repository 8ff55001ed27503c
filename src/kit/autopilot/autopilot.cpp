/*
 * Turns waypoints into a speed plan once, then follows it step by step. setPath() resamples the
 * polyline, caps the speed in corners and works backwards from the stop at the end so that each
 * slowdown can be braked for. Each update() first projects the car onto the path, and steering and
 * speed control both start from that distance. The projection, the speed integral and the finished
 * flag carry over between steps, so steps must come in driving order, and restart() is needed
 * before driving the same path again.
 */
#include "kit/autopilot/autopilot.h"

#include <algorithm>
#include <cmath>

#include "kit/vehicle/car.h"

namespace kit {

namespace {
constexpr float kSpacingM = 1.0f;
constexpr int kCurvatureSpan = 4; // samples each side: curvature over about 8 m
constexpr float kStoppedMps = 0.5f;

} // namespace

Autopilot::Autopilot(AutopilotSettings settings) : m_settings(settings) {}

// The new path is built in locals and stored only at the end, so a refused call leaves the
// previous path and its progress untouched.
bool Autopilot::setPath(const std::vector<glm::vec3>& waypointsWS, const std::vector<float>& speedsKmh) {
    if (!speedsKmh.empty() && speedsKmh.size() != waypointsWS.size()) return false;
    std::vector<glm::vec3> pts;
    std::vector<float> speeds;
    for (std::size_t i = 0; i < waypointsWS.size(); ++i) {
        // Points within 1 cm of the last kept one are dropped along with their speed, since they
        // give no usable direction.
        if (!pts.empty() && glm::distance(pts.back(), waypointsWS[i]) < 0.01f) continue;
        pts.push_back(waypointsWS[i]);
        speeds.push_back((speedsKmh.empty() ? m_settings.targetSpeedKmh : speedsKmh[i]) / 3.6f);
    }
    if (pts.size() < 2) return false;

    // Even 1 m samples make the curvature estimate independent of how the path was drawn.
    std::vector<Sample> samples;
    float along = 0.0f;
    // Both distances run on across waypoints, so the spacing does not restart at each one. With
    // waypoints at 0, 2.5 and 4 m, the sample at 3 m lies in the second segment at t = 0.5 / 1.5,
    // a third of the way along.
    float nextSampleM = 0.0f;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const float segM = glm::distance(pts[i], pts[i + 1]);
        while (nextSampleM <= along + segM) {
            const float t = segM > 0.0f ? (nextSampleM - along) / segM : 0.0f;
            samples.push_back(
                {glm::mix(pts[i], pts[i + 1], t), nextSampleM, glm::mix(speeds[i], speeds[i + 1], t)});
            nextSampleM += kSpacingM;
        }
        along += segM;
    }
    // A path rarely ends on a whole metre: one of 4.3 m gets a last sample at 4.3, so that the car
    // stops at the real end.
    if (samples.back().distanceM < along - 1e-3f) samples.push_back({pts.back(), along, speeds.back()});
    if (samples.size() < 2) return false;

    // Corner limit from the turning about the vertical only: loops and crests turn about a
    // level axis and are the driver's business, not a reason to slow down. A loop built as a
    // slight corkscrew (to clear its own entry) must not read as a corner either.
    const int n = static_cast<int>(samples.size());
    for (int i = 0; i < n; ++i) {
        const int a = std::max(0, i - kCurvatureSpan);
        const int b = std::min(n - 1, i + kCurvatureSpan);
        const glm::vec3 back = samples[i].position - samples[a].position;
        const glm::vec3 ahead = samples[b].position - samples[i].position;
        const float lb = glm::length(back), la = glm::length(ahead);
        // The first sample has nothing behind it and the last nothing ahead, so neither has a
        // turning angle to measure.
        if (lb < 0.1f || la < 0.1f) continue;
        const glm::vec3 d1 = back / lb, d2 = ahead / la;
        const float angle = std::acos(std::clamp(glm::dot(d1, d2), -1.0f, 1.0f));
        const glm::vec3 axis = glm::cross(d1, d2);
        const float axisLen = glm::length(axis);
        // A full reversal has no axis: count it as a corner when the path is level there.
        const float levelShare =
            axisLen > 1e-4f ? std::fabs(axis.y) / axisLen : 1.0f - std::max(std::fabs(d1.y), std::fabs(d2.y));
        // Steep parts (the walls of a loop, a ramp) carry the car on their surface: no corner there.
        const float flatness = std::sqrt(std::max(0.0f, 1.0f - std::max(d1.y * d1.y, d2.y * d2.y)));
        // Full weight on level ground, none once flatness drops to 0.9, a slope of about 26
        // degrees. A flatness of 0.95 counts half.
        const float steepWeight = std::clamp((flatness - 0.9f) / 0.1f, 0.0f, 1.0f);
        // Angle turned per metre, which on a level circle is 1 / radius. A 25 m radius gives 0.04,
        // and with 4 m/s2 allowed the cap is sqrt(4 / 0.04) = 10 m/s, or 36 km/h.
        const float curvature = angle * levelShare * steepWeight / (0.5f * (lb + la));
        if (curvature > 1e-5f) {
            samples[i].speedMps =
                std::min(samples[i].speedMps, std::sqrt(m_settings.maxLateralAccelMps2 / curvature));
        }
    }
    samples.back().speedMps = 0.0f;
    // Going backwards lets each limit reach as far up the path as braking needs, using v2 = v0 2 +
    // 2 * a * s. At 4 m/s2 the plan allows at most 2.83 m/s one metre before the end and 4 m/s two
    // metres before it. This must run after the corner caps, or they would not be braked for.
    for (int i = n - 2; i >= 0; --i) {
        const float ds = samples[i + 1].distanceM - samples[i].distanceM;
        const float reachable = std::sqrt(samples[i + 1].speedMps * samples[i + 1].speedMps +
                                          2.0f * m_settings.brakeDecelMps2 * ds);
        samples[i].speedMps = std::min(samples[i].speedMps, reachable);
    }
    m_points = std::move(samples);
    m_lengthM = m_points.back().distanceM;
    restart();
    return true;
}

void Autopilot::restart() {
    m_segment = 0;
    m_located = false;
    m_distanceM = 0.0f;
    m_crossTrackM = 0.0f;
    m_integral = 0.0f;
    m_finished = false;
}

float Autopilot::plannedSpeedKmhAt(float distanceM) const {
    if (m_points.empty()) return 0.0f;
    const float d = std::clamp(distanceM, 0.0f, m_lengthM);
    // Finds the first sample beyond d, so d lies between it and the one before. At the full length
    // there is none, and the last sample answers.
    auto it = std::upper_bound(m_points.begin(), m_points.end(), d,
                               [](float v, const Sample& s) { return v < s.distanceM; });
    if (it == m_points.begin()) return m_points.front().speedMps * 3.6f;
    if (it == m_points.end()) return m_points.back().speedMps * 3.6f;
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    const float t = (d - a.distanceM) / std::max(1e-4f, b.distanceM - a.distanceM);
    return (a.speedMps + t * (b.speedMps - a.speedMps)) * 3.6f;
}

// Same lookup as plannedSpeedKmhAt() but without its check for an empty path: call it only when
// hasPath() holds.
glm::vec3 Autopilot::pointAt(float distanceM) const {
    const float d = std::clamp(distanceM, 0.0f, m_lengthM);
    auto it = std::upper_bound(m_points.begin(), m_points.end(), d,
                               [](float v, const Sample& s) { return v < s.distanceM; });
    if (it == m_points.begin()) return m_points.front().position;
    if (it == m_points.end()) return m_points.back().position;
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    const float t = (d - a.distanceM) / std::max(1e-4f, b.distanceM - a.distanceM);
    return glm::mix(a.position, b.position, t);
}

void Autopilot::project(glm::vec3 positionWS) {
    // Search near where we were, so a path that crosses itself is followed in order.
    const std::size_t segments = m_points.size() - 1;
    std::size_t first = 0, last = segments - 1;
    // Once located, only 3 segments back and 80 ahead are searched, roughly 80 m at this spacing.
    // A car moved further than that needs restart(), which makes the next search cover the whole
    // path.
    if (m_located) {
        first = m_segment > 3 ? m_segment - 3 : 0;
        last = std::min(segments - 1, m_segment + 80);
    }
    float best = 1e30f;
    for (std::size_t i = first; i <= last; ++i) {
        const glm::vec3 a = m_points[i].position;
        const glm::vec3 ab = m_points[i + 1].position - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0.0f ? std::clamp(glm::dot(positionWS - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float dist = glm::distance(positionWS, a + ab * t);
        // Strictly less, so between equally near segments the earlier one wins.
        if (dist < best) {
            best = dist;
            m_segment = i;
            m_distanceM = m_points[i].distanceM + t * (m_points[i + 1].distanceM - m_points[i].distanceM);
        }
    }
    m_crossTrackM = best;
    m_located = true;
}

CarControls Autopilot::update(const AutopilotInput& in) {
    CarControls out;
    if (!hasPath()) {
        out.brake = 1.0f;
        return out;
    }
    project(in.positionWS);
    const float v = in.forwardSpeedMps;
    const float remainingM = m_lengthM - m_distanceM;

    // Pure pursuit: aim at a point a speed-dependent distance ahead and steer onto the arc
    // through it.
    const float lookM = std::clamp(std::fabs(v) * m_settings.lookaheadTimeS, m_settings.lookaheadMinM,
                                   m_settings.lookaheadMaxM);
    const glm::vec3 toTarget = pointAt(m_distanceM + lookM) - in.positionWS;
    const glm::vec3 up = glm::normalize(in.upWS);
    // Taking out the part along up leaves the heading in the car's own floor plane, so steering
    // also works on slopes and banked road.
    const glm::vec3 fwd = glm::normalize(in.forwardWS - up * glm::dot(in.forwardWS, up));
    const glm::vec3 right = glm::cross(up, fwd);
    const float lateral = glm::dot(toTarget, right);
    const float longitudinal = glm::dot(toTarget, fwd);
    // Near the end the aim point stops at the last sample and the car closes in on it. The 1 m
    // floor keeps the division below bounded.
    const float distM = std::max(1.0f, std::sqrt(lateral * lateral + longitudinal * longitudinal));
    const float alpha = std::atan2(lateral, longitudinal);
    // For a 2.6 m wheelbase and a target 10 m away at 30 degrees: atan(2 * 2.6 * 0.5 / 10) is
    // about 14.6 degrees, which is 0.49 of a 30 degree lock.
    const float wheelAngle = std::atan(2.0f * in.wheelbaseM * std::sin(alpha) / distM);
    out.steer = std::clamp(glm::degrees(wheelAngle) / std::max(0.5f, in.steerLockDeg), -1.0f, 1.0f);

    // Within tolerance the car brakes fully but keeps steering. It counts as finished only once it
    // has almost stopped, and the flag then stays set until restart().
    if (remainingM <= m_settings.arriveToleranceM) {
        out.brake = 1.0f;
        m_integral = 0.0f;
        if (std::fabs(v) < kStoppedMps) m_finished = true;
        return out;
    }

    // The slowest planned speed over the next half second: the car needs time to react.
    const float horizonM = std::max(2.0f, std::fabs(v) * 0.5f);
    float planMps = plannedSpeedKmhAt(m_distanceM) / 3.6f;
    for (float d = 1.0f; d <= horizonM; d += 1.0f)
        planMps = std::min(planMps, plannedSpeedKmhAt(m_distanceM + d) / 3.6f);

    const float error = planMps - v;
    // Up to 0.3 m/s too fast is left to the throttle side, so small errors around the plan do not
    // make the car alternate between pedals.
    if (error >= -0.3f) {
        const float ki = std::max(1e-4f, m_settings.speedKi);
        // The limit of 1 / ki lets the integral alone ask for full throttle but no more, so a long
        // climb or a blocked car does not build up an excess that must unwind later.
        m_integral = std::clamp(m_integral + error * in.dtS, 0.0f, 1.0f / ki);
        out.throttle = std::clamp(m_settings.speedKp * error + ki * m_integral, 0.0f, 1.0f);
    } else {
        out.brake = std::clamp(-m_settings.brakeKp * error, 0.0f, 1.0f);
    }
    return out;
}

CarControls Autopilot::plan(const Car& car, float dtS) {
    const engine::Pose p = car.pose();
    AutopilotInput in;
    in.positionWS = p.position;
    in.forwardWS = p.rotation * glm::vec3(0, 0, 1);
    in.upWS = p.rotation * glm::vec3(0, 1, 0);
    in.forwardSpeedMps = car.forwardSpeedKmh() / 3.6f;
    in.wheelbaseM = car.tuning().wheelbaseM();
    // The lock is read at the current speed because steer is a fraction of it: the same wheel
    // angle needs a larger fraction when the lock is smaller.
    in.steerLockDeg = car.tuning().steerLockDegAt(car.speedKmh());
    in.dtS = dtS;
    return update(in);
}

CarControls Autopilot::drive(Car& car, float dtS) {
    const CarControls c = plan(car, dtS);
    car.controls() = c;
    return c;
}

} // namespace kit
