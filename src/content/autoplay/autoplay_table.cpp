// The autoplay items by ID and the lines the autopilot drives for them. Every line starts
// where the car stands and ends at the hub on the main road south of the school, so the
// items can follow one another in any order.
#include <algorithm>
#include <array>
#include <cmath>

#include "content/autoplay/autoplay_routine.h"
#include "content/autoplay/drive_routine.h"
#include "content/autoplay/licence_routine.h"
#include "content/autoplay/people_routine.h"
#include "content/autoplay/school_routine.h"
#include "content/world/world_plan.h"
#include "engine/core/engine.h"
#include "game/lessons/Controller_Lesson_Crank.h"
#include "game/lessons/Controller_Lesson_CstCanyon.h"
#include "game/lessons/Controller_Lesson_Curves.h"
#include "game/lessons/Controller_Lesson_DoubleLoop.h"
#include "game/lessons/Controller_Lesson_Mountain.h"
#include "game/lessons/Manager_Lesson.h"

namespace Velmora::content::autoplay {

namespace {

namespace w = content::world;

constexpr float kY = w::kGroundY;
// The hub: on the grass beside the main road, south of the school's forecourt.
constexpr glm::vec3 kHub{15, kY, 72};
constexpr float kCruiseKmh = 45.0f;

Waypoint at(float x, float z, float kmh = kCruiseKmh) { return {{x, kY, z}, kmh}; }

// From where the car stands: a few metres straight on and, from the lesson car park, down
// its lane to the school road and on to the hub.
std::vector<Waypoint> leave(glm::vec3 carWS, glm::vec3 fwdWS) {
    glm::vec3 f{fwdWS.x, 0, fwdWS.z};
    f = glm::length(f) > 1e-3f ? glm::normalize(f) : glm::vec3(0, 0, -1);
    std::vector<Waypoint> line{{carWS, 15.0f}, {carWS + f * 6.0f, 15.0f}};
    if (carWS.z > 100.0f) {
        line.push_back(at(carWS.x, 104, 25));
        line.push_back(at(40, 94, 25));
        line.push_back(at(24, 86, 25));
        line.push_back({kHub, 25.0f});
    }
    return line;
}

void append(std::vector<Waypoint>& line, std::initializer_list<Waypoint> more) {
    line.insert(line.end(), more.begin(), more.end());
}

// Every line comes home the same way: up the grass east of the hub, round to the west and
// down onto the hub, so the next line sets off southward.
DriveLine finish(std::vector<Waypoint> line, float radiusM, kit::AutopilotSettings settings = {}) {
    append(line, {at(30, 50, 30), at(31, 78, 22), at(26, 87, 18), at(17, 86, 18), at(kHub.x, kHub.z + 6, 15)});
    line.push_back({kHub, 12.0f});
    settings.brakeKp = std::max(settings.brakeKp, 0.7f);
    return {rounded(line, radiusM), settings};
}

int lessonDone(std::string_view id) {
    const Manager_Lesson* lessons = Manager_Lesson::TryInstance();
    return lessons && lessons->CheckDoneLesson(std::string(id)) ? 1 : 0;
}

// Half a circle round `centre` from one lane to the other: heading west (side -1) it turns
// south, heading east (side 1) it turns north.
void uTurn(std::vector<Waypoint>& line, glm::vec3 centre, float r, float side, float kmh) {
    for (int deg = 0; deg <= 180; deg += 20) {
        const float a = glm::radians(static_cast<float>(deg));
        const float dz = side < 0 ? r * std::cos(a) : -r * std::cos(a);
        line.push_back({centre + glm::vec3(side * r * std::sin(a), 0, dz), kmh});
    }
}

// A run along the speed straight: down to its west end, round, flat out eastward until the
// limit is passed, braked back to a crawl before the far end, round again and home.
DriveLine speedRun(glm::vec3 car, glm::vec3 fwd, float limitKmh) {
    const w::SpeedStraightPlan& s = w::worldPlan().speedStraight;
    const float z = s.startWS.z, west = s.startWS.x, east = s.endWS.x;
    constexpr float kLane = 8.0f;
    std::vector<Waypoint> line = leave(car, fwd);
    append(line, {at(15, 40), at(15, z + 30), at(5, z + kLane, 40), at(west + 60, z + kLane, 60)});
    uTurn(line, {west + 14, kY, z}, kLane, -1.0f, 22.0f);
    // Speeds run linearly between waypoints: hold the top speed to near the end and let the
    // plan brake ahead of the slow point.
    append(line, {at(west + 40, z - kLane, limitKmh + 8), at(east - 90, z - kLane, limitKmh + 8),
                  at(east - 70, z - kLane, 30)});
    uTurn(line, {east - 14, kY, z}, kLane, 1.0f, 22.0f);
    append(line, {at(22, z + kLane, 60), at(12, z + 28), at(12, 40)});
    kit::AutopilotSettings fast;
    fast.brakeDecelMps2 = 8.5f;
    fast.lookaheadMaxM = 45.0f;
    return finish(line, 6.0f, fast);
}

// The slow settings of the narrow courses: gentle in the bends, close to the line.
kit::AutopilotSettings courseSettings() {
    kit::AutopilotSettings c;
    c.maxLateralAccelMps2 = 3.0f;
    c.lookaheadMinM = 4.0f;
    c.lookaheadTimeS = 0.7f;
    return c;
}

void alongCourse(std::vector<Waypoint>& line, std::string_view key, float kmh) {
    for (glm::vec3 p : w::worldPlan().courseRoad(key)->centreWS) line.push_back({p, kmh});
}

DriveLine crankLine(glm::vec3 car, glm::vec3 fwd) {
    std::vector<Waypoint> line = leave(car, fwd);
    append(line, {at(0, 68), at(-200, 68), at(-222, 66, 25), at(-230, 58, 20), at(-230, 46, 20)});
    alongCourse(line, "Crank", 28.0f);
    append(line, {at(-266, -38, 20), at(-280, -28, 25), at(-282, 40), at(-268, 64), at(-200, 70), at(0, 66, 30)});
    return finish(line, 6.5f, courseSettings());
}

DriveLine curvesLine(glm::vec3 car, glm::vec3 fwd) {
    std::vector<Waypoint> line = leave(car, fwd);
    append(line, {at(0, 66, 30), at(-15, 56, 35), at(-15, -48), at(-30, -68, 30), at(-80, -70, 25),
                  at(-90, -60, 20), at(-90, -46, 20)});
    alongCourse(line, "Curves", 28.0f);
    append(line, {at(-105, 54, 20), at(-98, 66, 25), at(-40, 66), at(0, 62, 30)});
    return finish(line, 6.0f, courseSettings());
}

DriveLine crossroadsLine(glm::vec3 car, glm::vec3 fwd) {
    std::vector<Waypoint> line = leave(car, fwd);
    append(line, {at(15, 30), at(15, -55, 35), at(6, -70, 30), at(-6, -70, 30), at(-15, -58, 30), at(-15, 40),
                  at(0, 52, 30)});
    return finish(line, 7.0f);
}

DriveLine overpassLine(glm::vec3 car, glm::vec3 fwd) {
    const w::OverpassPlan& o = w::worldPlan().overpass;
    std::vector<Waypoint> line = leave(car, fwd);
    append(line, {at(15, 52, 35), at(15, o.z + 8, 30), at(o.startX - 12, o.z, 40), at(o.startX, o.z, 55),
                  at(o.endX, o.z, 55), at(o.endX + 22, o.z, 35), at(o.endX + 34, o.z + 12, 30),
                  at(o.endX + 34, o.z + 32, 30), at(o.endX + 20, 60), at(60, 60, 30)});
    return finish(line, 8.0f);
}

// The outer circuit: down the main road to the south side, round onto the ring eastward
// through its pad, one lap anticlockwise, and home up the west side of the main road.
DriveLine goAroundLine(glm::vec3 car, glm::vec3 fwd) {
    std::vector<Waypoint> line = leave(car, fwd);
    append(line, {at(15, 40), at(15, -178, 45), at(5, -190, 35), at(-172, -190, 35)});
    uTurn(line, {-178, kY, -197.5f}, 7.5f, -1.0f, 20.0f);
    append(line, {at(-166, -205, 30), at(-120, -205, 60), at(300, -205, 70), at(300, 65, 70), at(-300, 65, 70),
                  at(-300, -205, 70), at(-190, -205, 50), at(-40, -205, 40), at(-15, -190, 30), at(-15, 40),
                  at(0, 52, 30)});
    return finish(line, 22.0f);
}

// The waves: west of the overpass and east to the foot of the ramp, up onto the platform
// and round to the east, over the humps, down the far end and home north of the overpass.
DriveLine wavesLine(glm::vec3 car, glm::vec3 fwd) {
    std::vector<Waypoint> line = leave(car, fwd);
    append(line, {at(15, 40), at(15, 18, 30), at(26, 10, 18), at(38, 2, 15), at(38, -10, 18), at(38, -27, 14)});
    for (int deg = 10; deg <= 90; deg += 20) {
        const float a = glm::radians(static_cast<float>(deg));
        line.push_back({{46.0f - 8.0f * std::cos(a), w::kGroundY + 4.0f, -27.0f - 8.0f * std::sin(a)}, 14.0f});
    }
    for (glm::vec3 p : w::worldPlan().gateTrack("Waves")->sectionsWS.front()) line.push_back({p, 40.0f});
    append(line, {at(278, -30, 30), at(284, -15, 30), at(284, 45, 40), at(270, 60, 35), at(60, 60, 40)});
    return finish(line, 4.0f, courseSettings());
}

// Up a platform's ramp heading south (from the foot at z rampFootZ) and, on the platform,
// round a quarter turn of radius 8 to leave it heading east (+1) or west (-1), or straight on (0).
void upThePlatform(std::vector<Waypoint>& line, float x, float rampFootZ, float padZ, float turn) {
    const float top = w::kGroundY + 4.0f;
    append(line, {at(x, rampFootZ + 4, 15), at(x, rampFootZ - 10, 18)});
    if (turn == 0.0f) return;
    line.push_back({{x, top, padZ + 8}, 14.0f});
    for (int deg = 10; deg <= 90; deg += 20) {
        const float a = glm::radians(static_cast<float>(deg));
        line.push_back({{x + turn * (8.0f - 8.0f * std::cos(a)), top, padZ + 8.0f - 8.0f * std::sin(a)}, 14.0f});
    }
}

void alongTrack(std::vector<Waypoint>& line, std::string_view key, float kmh) {
    for (const std::vector<glm::vec3>& section : w::worldPlan().gateTrack(key)->sectionsWS)
        for (glm::vec3 p : section) line.push_back({p, kmh});
}

// The canyon: west on the grass north of the cross road, south up the ramp, west off the
// platform, round the high section and down; home along the south side.
DriveLine canyonLine(glm::vec3 car, glm::vec3 fwd) {
    std::vector<Waypoint> line = leave(car, fwd);
    append(line, {at(0, 66, 30), at(-15, 56, 35), at(-15, -50), at(-28, -60, 35), at(-140, -60, 35)});
    append(line, {at(-152, -68, 18)});
    upThePlatform(line, -152, -75, -113, -1.0f);
    alongTrack(line, "Canyon", 35.0f);
    append(line, {at(-122, -178, 25), at(-110, -190, 30), at(-25, -190, 40), at(-15, -175, 35), at(-15, 40),
                  at(0, 52, 30)});
    return finish(line, 6.0f, courseSettings());
}

// The mountain: south of the waves, east along the cross road's north side, up its ramp and
// the climb; down the west leg and home the same way.
DriveLine mountainLine(glm::vec3 car, glm::vec3 fwd) {
    std::vector<Waypoint> line = leave(car, fwd);
    append(line, {at(15, 40), at(15, -48, 40), at(26, -60, 35), at(183, -60, 40), at(195, -68, 18)});
    upThePlatform(line, 195, -75, -113, 0.0f);
    alongTrack(line, "Mountain", 38.0f);
    append(line, {at(204, -90, 20), at(204, -66, 25), at(190, -60, 35), at(26, -60, 40), at(15, -48, 35),
                  at(15, 40), at(0, 52, 30)});
    return finish(line, 6.0f, courseSettings());
}

// The spring: up its ramp, east over the run-up fast enough to clear the gap, down the end
// and north past the mountain's platform.
DriveLine springLine(glm::vec3 car, glm::vec3 fwd) {
    std::vector<Waypoint> line = leave(car, fwd);
    append(line, {at(15, 40), at(15, -52, 40), at(22, -62, 25), at(28, -68, 18)});
    upThePlatform(line, 28, -75, -113, 1.0f);
    alongTrack(line, "Spring", 62.0f);
    append(line, {at(178, -108, 25), at(181, -96, 25), at(181, -66, 30), at(170, -60, 35), at(26, -60, 40),
                  at(15, -48, 35), at(15, 40), at(0, 52, 30)});
    kit::AutopilotSettings s = courseSettings();
    s.maxLateralAccelMps2 = 3.5f;
    return finish(line, 6.0f, s);
}

// The consecutive canyon: up its ramp south, over both gaps, through the debug start area,
// down into the canyon's middle ground and home along the south side.
DriveLine cstCanyonLine(glm::vec3 car, glm::vec3 fwd) {
    std::vector<Waypoint> line = leave(car, fwd);
    append(line, {at(0, 66, 30), at(-15, 56, 35), at(-15, -50), at(-26, -60, 30), at(-40, -68, 18)});
    upThePlatform(line, -40, -75, -113, 0.0f);
    alongTrack(line, "CstCanyon", 42.0f);
    append(line, {at(-150, -134, 25), at(-156, -150, 25), at(-150, -160, 25), at(-130, -162, 30),
                  at(-110, -190, 30), at(-25, -190, 40), at(-15, -175, 35), at(-15, 40), at(0, 52, 30)});
    return finish(line, 6.0f, courseSettings());
}

// The double loop: down past the school road to the pad from the west, flat out through
// both loops (the line runs inside each loop, towards its middle) and home.
DriveLine doubleLoopLine(glm::vec3 car, glm::vec3 fwd) {
    const w::GateTrackPlan& t = *w::worldPlan().gateTrack("DoubleLoop");
    std::vector<Waypoint> line = leave(car, fwd);
    append(line, {at(15, 40), at(15, -140, 45), at(5, -158, 30), at(10, -170, 40), at(24, -170, 120)});
    const float r = t.loopRadiusM;
    for (const glm::vec3& foot : t.loopFeetWS) {
        line.push_back({foot - glm::vec3(10, 0, 0), 130.0f});
        for (int i = 0; i <= 72; ++i) {
            const float f = static_cast<float>(i) / 72.0f, a = 6.2831853f * f;
            const glm::vec3 p = foot + glm::vec3(r * std::sin(a), r - r * std::cos(a), -t.loopShiftM * f);
            const glm::vec3 centre = foot + glm::vec3(0, r, -t.loopShiftM * f);
            line.push_back({p + glm::normalize(centre - p) * 0.6f, 130.0f});
        }
        line.push_back({foot + glm::vec3(10, 0, -t.loopShiftM), 130.0f});
    }
    append(line, {at(165, -186, 60), at(176, -186, 30), at(184, -176, 25), at(184, -66, 35), at(170, -60, 35),
                  at(26, -60, 40), at(15, -48, 35), at(15, 40), at(0, 52, 30)});
    kit::AutopilotSettings s;
    s.brakeDecelMps2 = 7.0f;
    return finish(line, 6.0f, s);
}

std::unique_ptr<AutoplayRoutine> once(std::string_view id, DriveLine (*line)(glm::vec3, glm::vec3)) {
    return std::make_unique<DriveRoutine>(line, [id](engine::Engine&) { return lessonDone(id); }, true);
}

std::unique_ptr<AutoplayRoutine> speed(std::string_view id, float limitKmh) {
    return std::make_unique<DriveRoutine>(
        [limitKmh](glm::vec3 car, glm::vec3 fwd) { return speedRun(car, fwd, limitKmh); },
        [id](engine::Engine&) { return lessonDone(id); }, true);
}

template <class Checker> std::unique_ptr<AutoplayRoutine> course(DriveLine (*line)(glm::vec3, glm::vec3)) {
    return std::make_unique<DriveRoutine>(line, [](engine::Engine&) {
        const Checker* checker = Checker::TryInstance();
        return checker ? checker->Clears() : 0;
    }, false);
}

const std::array<AutoplayEntry, 19> kTable{{
    {"005", 0, true, [] { return speed("005", 50); }},
    {"006", 0, true, [] { return speed("006", 100); }},
    {"007", 1, true, [] { return speed("007", 150); }},
    {"008", 2, true, [] { return speed("008", 200); }},
    {"009", 2, true, [] { return speed("009", 250); }},
    {"010", 0, true, [] { return once("010", crossroadsLine); }},
    {"011", 0, true, [] { return once("011", overpassLine); }},
    {"012", 0, true, [] { return once("012", goAroundLine); }},
    {"015", 0, true, [] { return once("015", wavesLine); }},
    {"016", 0, true, [] { return once("016", canyonLine); }},
    {"017", 0, true, [] { return once("017", springLine); }},
    {"018", 0, true, [] { return course<Controller_Lesson_Mountain_Checker>(mountainLine); }},
    {"019", 0, true, [] { return course<Controller_Lesson_CstCanyon_Checker>(cstCanyonLine); }},
    {"loop", 2, true, [] { return course<Controller_Lesson_DoubleLoop_Checker>(doubleLoopLine); }},
    {"013", 0, true, [] { return course<Controller_Lesson_Crank_Checker>(crankLine); }},
    {"014", 0, true, [] { return course<Controller_Lesson_Curves_Checker>(curvesLine); }},
    // Last of "all": out of the car and the licence from the stopped lesson's result screen.
    {"licence", 0, true, [] { return std::make_unique<LicenceRoutine>(); }},
    // On foot, from the school's front: not part of "all", which drives.
    {"people", -1, false, [] { return std::make_unique<PeopleRoutine>(); }},
    {"school", -1, false, [] { return std::make_unique<SchoolRoutine>(); }},
}};

} // namespace

std::span<const AutoplayEntry> autoplayTable() { return kTable; }

const AutoplayEntry* findAutoplayEntry(std::string_view id) {
    for (const AutoplayEntry& e : kTable)
        if (e.id == id) return &e;
    return nullptr;
}

} // namespace Velmora::content::autoplay
