/*
 * Drives the player's car along a line and reports whether the lesson was cleared on the way.
 * begin() has the line built from the car's present pose and hands it to the autopilot; step()
 * then runs once a frame, turning the pilot's wishes into key presses or pad input and watching
 * for a clear, a mishap or the end of the line. A clear is remembered but does not stop the drive,
 * which goes on to the last waypoint. end() must follow to release the controls.
 */
#include "content/autoplay/drive_routine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "game/driving/Manager_Driving.h"
#include "game/scenes/Scene_Game.h"
#include "kit/controls/touch_controls.h"
#include "kit/vehicle/car.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora::content::autoplay {

namespace {

// Looked up again on each call rather than kept, because the player can leave the car in the
// middle of a drive.
kit::Car* drivenCar() {
    Manager_Driving* driving = Manager_Driving::TryInstance();
    if (!driving || !driving->isDriving || !driving->CarCC) return nullptr;
    return driving->CarCC->car();
}

// A key is down on the share of frames the amount asks for.
bool tap(float amount, float& carry) {
    // An amount of 0.25 brings the carry to 0.25, then 0.5: key down, carry -0.5. Four frames
    // later it is back at 0.5, so the key is down one frame in four. An amount of 1 presses it on
    // each frame.
    carry += std::clamp(amount, 0.0f, 1.0f);
    if (carry < 0.5f) return false;
    carry -= 1.0f;
    return true;
}

std::string where(glm::vec3 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f, %.0f)", p.x, p.y, p.z);
    return buf;
}

} // namespace

// Replaces the corners with short curves and leaves both ends where they are. The curve points
// take the speed of their corner.
std::vector<Waypoint> rounded(const std::vector<Waypoint>& line, float radiusM) {
    if (line.size() < 3) return line;
    std::vector<Waypoint> out{line.front()};
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        const glm::vec3 p = line[i].positionWS;
        const glm::vec3 a = line[i - 1].positionWS, b = line[i + 1].positionWS;
        const float la = glm::length(a - p), lb = glm::length(b - p);
        // A point this close to a neighbour is dropped, since its leg has no direction and the
        // division below would blow up.
        if (la < 1e-3f || lb < 1e-3f) continue;
        const glm::vec3 da = (a - p) / la, db = (b - p) / lb;
        // Both directions point away from the corner, so straight on gives a dot product of -1
        // and, negated, an angle of 0. The clamp keeps rounding errors from turning acos into NaN.
        const float turn = std::acos(std::clamp(-glm::dot(da, db), -1.0f, 1.0f)); // heading change
        if (turn < glm::radians(3.0f)) {
            out.push_back(line[i]);
            continue;
        }
        // Tangent length of the arc, kept inside half of each neighbouring leg.
        const float half = 0.5f * std::min(la, lb);
        // With a right angle, a radius of 6 and legs of 20 and 8, half is 4 and the radius shrinks
        // to 4, so the curve starts 4 m before the corner. Staying within half a leg keeps the
        // curves of neighbouring corners from overlapping.
        const float r = std::min(radiusM, half / std::tan(turn * 0.5f));
        const float t = r * std::tan(turn * 0.5f);
        const glm::vec3 start = p + da * t, finish = p + db * t;
        // About one step per 10 degrees: a 45 degree corner gets 5 steps and so 6 points, a slight
        // one at least 3.
        const int steps = std::max(2, static_cast<int>(std::ceil(glm::degrees(turn) / 10.0f)));
        // A quadratic curve through the corner stands in for the arc at this spacing.
        for (int s = 0; s <= steps; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(steps);
            const glm::vec3 q = (1 - u) * (1 - u) * start + 2 * u * (1 - u) * p + u * u * finish;
            out.push_back({q, line[i].speedKmh});
        }
    }
    out.push_back(line.back());
    return out;
}

DriveRoutine::DriveRoutine(std::function<DriveLine(glm::vec3, glm::vec3)> line, ClearCount clears,
                           bool clearsOnce, float timeLimitS)
    : m_line(std::move(line)), m_clears(std::move(clears)), m_clearsOnce(clearsOnce), m_timeLimitS(timeLimitS) {}

void DriveRoutine::begin(engine::Engine& engine) {
    m_begun = false;
    // The count before the drive is the baseline; only a rise above it is a clear, so laps from
    // earlier drives do not count.
    m_clearsAtStart = m_clears ? m_clears(engine) : 0;
    kit::Car* car = drivenCar();
    if (!car) return;
    const engine::Pose pose = car->pose();
    const DriveLine line = m_line(pose.position, pose.rotation * glm::vec3(0, 0, 1));
    m_pilot = kit::Autopilot(line.settings);
    std::vector<glm::vec3> points;
    std::vector<float> speeds;
    for (const Waypoint& w : line.points) {
        points.push_back(w.positionWS);
        // The pace scales the whole line alike: at 0.8 a waypoint of 45 km/h is driven at 36.
        speeds.push_back(w.speedKmh * m_pace);
    }
    // Stays false without a car or when the pilot refuses the path; the first step() then reports
    // the failure.
    m_begun = m_pilot.setPath(points, speeds);
}

// Can return Cleared despite its name, so step() passes its result on as it is. After a clear the
// note reads, say, "then the lesson ended".
RoutineStatus DriveRoutine::fail(std::string why) {
    m_note = std::move(why);
    // The lesson is cleared even when the way home goes wrong; the note says what happened.
    if (m_cleared) {
        m_note = "then " + m_note;
        return RoutineStatus::Cleared;
    }
    return RoutineStatus::Failed;
}

RoutineStatus DriveRoutine::step(engine::Engine& engine, float dtS) {
    if (!m_begun) return fail("no car to drive or no line to follow");
    kit::Car* car = drivenCar();
    if (!car) return fail("the player is no longer in the car");
    const Scene_Game* game = Scene_Game::TryInstance();
    if (!game || !game->isLesson) return fail("the lesson ended");
    m_elapsedS += dtS;

    if (!m_cleared && m_clears && m_clears(engine) > m_clearsAtStart) {
        m_cleared = true;
        m_clearedAfterS = m_elapsedS;
    }
    const engine::Pose pose = car->pose();
    kit::AutopilotInput in;
    in.positionWS = pose.position;
    in.forwardWS = pose.rotation * glm::vec3(0, 0, 1);
    in.upWS = pose.rotation * glm::vec3(0, 1, 0);
    in.forwardSpeedMps = car->forwardSpeedKmh() / 3.6f;
    in.wheelbaseM = car->tuning().wheelbaseM();
    in.steerLockDeg = car->tuning().steerLockDegAt(car->speedKmh());
    in.dtS = dtS;
    kit::CarControls wanted = m_pilot.update(in);
    // At a standstill the brake pedal would reverse; a driver who wants to stay put holds the
    // handbrake instead.
    if (std::fabs(car->forwardSpeedKmh()) < 1.5f && wanted.brake > 0.0f && wanted.throttle <= 0.0f) {
        wanted.brake = 0.0f;
        wanted.handbrake = true;
    }
    if (m_keys) {
        engine::Input& keys = engine.input();
        // Only the size of the steering goes through the carry; the sign picks A or D, so the two
        // are not down together.
        const bool steer = tap(std::fabs(wanted.steer), m_steerCarry);
        keys.setKey(engine::Key::A, steer && wanted.steer < 0.0f);
        keys.setKey(engine::Key::D, steer && wanted.steer > 0.0f);
        const bool gas = tap(wanted.throttle, m_gasCarry);
        keys.setKey(engine::Key::W, gas);
        // While the throttle key is down the brake's tap is not evaluated, so its carry stands
        // still and W and S are never pressed in the same frame.
        keys.setKey(engine::Key::S, !gas && tap(wanted.brake, m_brakeCarry));
        keys.setKey(engine::Key::LeftShift, wanted.handbrake);
    } else {
        const kit::TouchControls* controls = engine.system<kit::TouchControls>();
        m_pad.hold(engine.input(), wanted, controls ? controls->padDeadZone : 0.15f);
    }

    m_topKmh = std::max(m_topKmh, car->speedKmh());
    // Comes before the checks below, so a car that has reached the end is not judged stuck or
    // late.
    if (m_pilot.finished()) {
        if (m_cleared) {
            m_note = "top speed " + std::to_string(static_cast<int>(m_topKmh)) + " km/h";
            return RoutineStatus::Cleared;
        }
        return fail("the line ended without a clear at " + where(pose.position) + ", top speed " +
                    std::to_string(static_cast<int>(m_topKmh)) + " km/h");
    }
    // The up vector's y is the cosine of the tilt, so 0.3 means about 73 degrees. The time has to
    // build up without a break, which lets a car pass briefly upside down through a loop.
    m_upsideDownS = in.upWS.y < 0.3f ? m_upsideDownS + dtS : 0.0f;
    if (m_upsideDownS > 3.0f) return fail("the car fell over at " + where(pose.position));
    m_stillS = std::fabs(car->speedKmh()) < 2.0f ? m_stillS + dtS : 0.0f;
    if (m_stillS > 20.0f) return fail("the car is stuck at " + where(pose.position));
    if (m_elapsedS > m_timeLimitS) return fail("no clear within " + std::to_string(static_cast<int>(m_timeLimitS)) + " s");
    return RoutineStatus::Running;
}

void DriveRoutine::end(engine::Engine& engine) {
    // Pad and keys are both released, whichever was in use, so nothing stays held after the drive.
    m_pad.release(engine.input());
    for (engine::Key k : {engine::Key::A, engine::Key::D, engine::Key::W, engine::Key::S, engine::Key::LeftShift})
        engine.input().setKey(k, false);
}

} // namespace Velmora::content::autoplay
