#include "content/world/world_plan.h"

#include <algorithm>
#include <cmath>

namespace Velmora::content::world {

namespace {

constexpr float kLift = kGroundY + kSpawnLiftM;

// The school: a reference point in the middle of the building's footprint, the building
// facing south over its forecourt to the practice grounds.
constexpr glm::vec3 kSchoolBase{0.0f, kGroundY, 160.0f};
constexpr float kFloorHeightM = 3.6f; // twelve 0.3 m steps

std::vector<Place> makePlaces() {
    using K = PlaceKind;
    const float f2 = kGroundY + kFloorHeightM, f3 = kGroundY + 2 * kFloorHeightM;
    std::vector<Place> p = {
        {"SchoolBuilding_Base", K::Reference, kSchoolBase, 0, {0, 0, 0}, true},
        {"SchoolBuilding", K::Building, kSchoolBase, 0, {60, 3 * kFloorHeightM + 1.0f, 16}, true},
        {"SchoolFloor_1F", K::Walkable, {0, kGroundY + 0.05f, 154}, 0, {59, 0, 3.4f}, true},
        {"SchoolFloor_2F", K::Walkable, {0, f2, 154}, 0, {59, 0, 3.4f}, true},
        {"SchoolFloor_3F", K::Walkable, {0, f3, 154}, 0, {59, 0, 3.4f}, true},
        {"Veranda_Lv2", K::Walkable, {-32, f2, 160}, 0, {4, 0, 14}, true},
        {"Veranda_Lv3", K::Walkable, {-32, f3, 160}, 0, {4, 0, 14}, true},
        {"Forecourt", K::Walkable, {0, kGroundY, 140}, 0, {68, 0, 24}, true},
        {"Pos_Init", K::Spawn, {0, kLift, 147}, 0, {0, 0, 0}, true},
        {"Pos_StartLesson", K::Spawn, {49, kLift, 131}, 180, {0, 0, 0}, true},
        {"LessonCarPark", K::Walkable, {49, kGroundY, 124}, 0, {26, 0, 24}, true},
        {"LessonCarSlot_0", K::CarSlot, {44, kLift, 124}, 180, {2.6f, 0, 5}, true},
        {"LessonCarSlot_1", K::CarSlot, {49, kLift, 124}, 180, {2.6f, 0, 5}, true},
        {"LessonCarSlot_2", K::CarSlot, {54, kLift, 124}, 180, {2.6f, 0, 5}, true},
        {"VisitorCarPark", K::Walkable, {-49, kGroundY, 124}, 0, {26, 0, 24}, true},
        {"ParkedCarSlot_0", K::CarSlot, {-59, kLift, 124}, 0, {2.6f, 0, 5}, true},
        {"ParkedCarSlot_1", K::CarSlot, {-54, kLift, 124}, 0, {2.6f, 0, 5}, true},
        {"ParkedCarSlot_2", K::CarSlot, {-44, kLift, 124}, 180, {2.6f, 0, 5}, true},
        {"ParkedCarSlot_3", K::CarSlot, {-39, kLift, 124}, 180, {2.6f, 0, 5}, true},
        {"ParkedCarSlot_4", K::CarSlot, {40, kLift, 160}, 180, {2.6f, 0, 5}, true},
        {"Lv1_EntranceA", K::Building, {0, kGroundY, 152}, 0, {5, 2.6f, 0.3f}, true},
        {"Lv1_EntranceB", K::Building, {-20, kGroundY, 152}, 0, {5, 2.6f, 0.3f}, true},
        {"Door_Classroom1F", K::Building, {-10, kGroundY + 0.05f, 156}, 0, {1.5f, 2.1f, 0.1f}, true},
        {"Door_Classroom2F", K::Building, {-10, f2, 156}, 0, {1.5f, 2.1f, 0.1f}, true},
        {"Door_Classroom3F", K::Building, {-10, f3, 156}, 0, {1.5f, 2.1f, 0.1f}, true}, // locked
        // Emergency exits at the west end of the corridors, out onto the verandas.
        {"Door_Exit_Lv2", K::Building, {-30, f2, 154}, 0, {0.1f, 2.1f, 1.0f}, true},
        {"Door_Exit_Lv3", K::Building, {-30, f3, 154}, 0, {0.1f, 2.1f, 1.0f}, true},
        {"StairsGate_Lv2", K::Trigger, {24, f2 + 1.0f, 161.6f}, 0, {2.8f, 2.0f, 1.4f}, true},
        {"StairsGate_Lv3", K::Trigger, {28, f3 + 1.0f, 161.6f}, 0, {2.8f, 2.0f, 1.4f}, true},
        {"VerandaGate_Lv2", K::Trigger, {-32.5f, f2 + 1.0f, 156}, 0, {3.0f, 2.0f, 6.0f}, true},
        {"VerandaGate_Lv3", K::Trigger, {-32.5f, f3 + 1.0f, 156}, 0, {3.0f, 2.0f, 6.0f}, true},
        {"Reception", K::Building, {-6, kGroundY + 0.05f, 155.5f}, 180, {2.0f, 1.4f, 0.8f}, true},
        {"Reception_Trigger", K::Trigger, {-6, kGroundY + 1.1f, 154.3f}, 0, {2.2f, 2.2f, 1.4f}, true},
        {"Board_Manual", K::Building, {-6, kGroundY, 144}, 90, {2.4f, 2.2f, 0.2f}, true},
        {"Board_Map", K::Building, {6, kGroundY, 144}, -90, {2.4f, 2.2f, 0.2f}, true},
        {"GateHouse", K::Building, {14, kGroundY, 101}, 0, {4, 3, 3.5f}, true},
        {"WindGenerator", K::Building, {50, kGroundY, 205}, 0, {4, 40, 4}, true},
        {"GateHouse_Roof", K::Walkable, {14, kGroundY + 3.0f, 101}, 0, {4, 0, 3.5f}, true},
    };
    const float plantX[6] = {-27, -15, -8, 9, 16, 26};
    static constexpr std::string_view kPlantNames[6] = {"SchoolPlant_0", "SchoolPlant_1", "SchoolPlant_2",
                                                        "SchoolPlant_3", "SchoolPlant_4", "SchoolPlant_5"};
    for (int i = 0; i < 6; ++i)
        p.push_back(
            {kPlantNames[i], K::Building, {plantX[i], kGroundY, 149.6f}, 0, {0.9f, 1.4f, 0.9f}, true});
    return p;
}

// Elevated starts sit on a 16 m platform at 54 m, reached by a 30 m ramp from the cross road.
constexpr float kPlatformY = 54.0f;

std::vector<CoursePlan> makeCourses() {
    std::vector<CoursePlan> c;
    auto ground = [](float x, float z) { return glm::vec3(x, kLift, z); };
    auto high = [](float x, float z) { return glm::vec3(x, kPlatformY + kSpawnLiftM, z); };
    c.push_back({"Crank",
                 "013",
                 "スーパークランク",
                 "SUPER CRANK",
                 {-290, -170, -50, 55},
                 kGroundY,
                 false,
                 ground(-230, 45),
                 180,
                 {-230, kGroundY, 31},
                 std::nullopt,
                 0,
                 {10, 12},
                 0});
    c.push_back({"Curves",
                 "014",
                 "連続カーブ",
                 "CURVES",
                 {-150, -20, -55, 55},
                 kGroundY,
                 false,
                 ground(-90, -45),
                 0,
                 {-90, kGroundY, -31},
                 std::nullopt,
                 0,
                 {10, 12},
                 0});
    c.push_back({"GoAround",
                 "012",
                 "外周コース",
                 "OUTER CIRCUIT",
                 {-305, 305, -210, 69.5f},
                 kGroundY,
                 false,
                 ground(-150, -205),
                 90,
                 {-138, kGroundY, -205},
                 std::nullopt,
                 0,
                 {9, 12},
                 0});
    c.push_back({"Waves",
                 "015",
                 "ウェーブ",
                 "WAVES",
                 {30, 290, -55, -15},
                 kPlatformY,
                 true,
                 high(38, -35),
                 90,
                 {50, kPlatformY, -35},
                 std::nullopt,
                 0,
                 {16, 16},
                 180});
    c.push_back({"Canyon",
                 "016",
                 "キャニオン",
                 "CANYON",
                 {-290, -130, -190, -80},
                 kPlatformY,
                 true,
                 high(-152, -113),
                 -90,
                 {-164, kPlatformY, -113},
                 std::nullopt,
                 0,
                 {16, 16},
                 180,
                 65.0f});
    c.push_back({"CstCanyon",
                 "019",
                 "連続キャニオン",
                 "CONSECUTIVE CANYON",
                 {-120, -20, -190, -80},
                 kPlatformY,
                 true,
                 high(-40, -113),
                 180,
                 {-40, kPlatformY, -125},
                 high(-85, -170),
                 -60.0f,
                 {16, 16},
                 180});
    c.push_back({"Mountain",
                 "018",
                 "マウンテン",
                 "MOUNTAIN",
                 {185, 292, -195, -80},
                 kPlatformY,
                 true,
                 high(195, -113),
                 180,
                 {195, kPlatformY, -125},
                 std::nullopt,
                 0,
                 {16, 16},
                 180});
    c.push_back({"Spring",
                 "017",
                 "スプリング",
                 "SPRING",
                 {20, 175, -135, -80},
                 kPlatformY,
                 true,
                 high(28, -113),
                 90,
                 {40, kPlatformY, -113},
                 std::nullopt,
                 0,
                 {16, 16},
                 180});
    c.push_back({"DoubleLoop",
                 "020",
                 "ダブルループ",
                 "DOUBLE LOOP",
                 {20, 175, -195, -145},
                 kGroundY,
                 false,
                 ground(30, -170),
                 90,
                 {42, kGroundY, -170},
                 std::nullopt,
                 0,
                 {10, 12},
                 0});
    return c;
}

// Rounded rectangle, corners of radius r, listed anticlockwise seen from above.
std::vector<glm::vec3> roundedRect(float minX, float maxX, float minZ, float maxZ, float r, int cornerSteps) {
    std::vector<glm::vec3> pts;
    const glm::vec2 centres[4] = {
        {maxX - r, minZ + r}, {maxX - r, maxZ - r}, {minX + r, maxZ - r}, {minX + r, minZ + r}};
    const float startDeg[4] = {-90, 0, 90, 180};
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s <= cornerSteps; ++s) {
            const float a =
                glm::radians(startDeg[c] + 90.0f * static_cast<float>(s) / static_cast<float>(cornerSteps));
            pts.emplace_back(centres[c].x + r * std::cos(a), kGroundY, centres[c].y + r * std::sin(a));
        }
    return pts;
}

std::vector<RoadPlan> makeRoads() {
    const float y = kGroundY;
    return {
        {"Road_SchoolFront", {{-75, y, 95}, {75, y, 95}}, 8.0f, false},
        {"Road_Main", {{0, y, 95}, {0, y, -234}}, 8.0f, false},
        {"Road_LessonCarPark", {{49, y, 113}, {49, y, 98}}, 7.0f, false},
        {"Road_VisitorCarPark", {{-49, y, 113}, {-49, y, 98}}, 7.0f, false},
        {"Road_Cross", {{-300, y, -70}, {300, y, -70}}, 8.0f, false},
        {"Road_Underpass", {{120, y, 8}, {120, y, 65}}, 7.0f, false},
        {"Road_OuterCircuit", roundedRect(-300, 300, -205, 65, 25, 6), 9.0f, true},
    };
}

// The super crank: right-angle turns between straights of 25 to 65 m, 7 m wide, heading
// south from its start pad and ending westward.
CourseRoadPlan makeCrankRoad() {
    const float y = kGroundY;
    CourseRoadPlan r;
    r.key = "Crank";
    r.centreWS = {{-230, y, 40}, {-230, y, 15}, {-262, y, 15}, {-262, y, -12},
                  {-198, y, -12}, {-198, y, -38}, {-254, y, -38}};
    r.gates = {{"Gate0", {-230, y, 31}, 180}, {"Gate1", {-246, y, 15}, -90}, {"Gate2", {-262, y, 1.5f}, 180},
               {"Gate3", {-230, y, -12}, 90}, {"Gate4", {-198, y, -25}, 180}, {"Gate_Goal", {-240, y, -38}, -90}};
    return r;
}

// The consecutive curves: a straight out of the start pad, then one and a half waves of
// 7 m amplitude and 44 m length (bends of about 7 m radius) heading north.
CourseRoadPlan makeCurvesRoad() {
    const float y = kGroundY;
    constexpr float kAmplitudeM = 7.0f, kWaveM = 44.0f, kStartZ = -28.0f, kEndZ = 38.0f;
    CourseRoadPlan r;
    r.key = "Curves";
    r.centreWS.push_back({-90, y, -40});
    for (float z = kStartZ; z <= kEndZ + 0.01f; z += 2.0f)
        r.centreWS.push_back(
            {-90 + kAmplitudeM * std::sin(6.2831853f * (z - kStartZ) / kWaveM), y, z});
    // Out along the last bend's heading (45 degrees to the west of north).
    r.centreWS.push_back({-90 - 9.0f, y, kEndZ + 9.0f});
    const float apex = kWaveM / 4.0f;
    r.gates = {{"Gate0", {-90, y, -31}, 0},
               {"Gate1", {-90 + kAmplitudeM, y, kStartZ + apex}, 0},
               {"Gate2", {-90 - kAmplitudeM, y, kStartZ + 3 * apex}, 0},
               {"Gate3", {-90 + kAmplitudeM, y, kStartZ + 5 * apex}, 0},
               {"Gate_Goal", {-93, y, kEndZ + 3}, -45}};
    return r;
}

// The outer circuit: the ring road round the grounds, driven anticlockwise from its pad on
// the south side; a gate on each side, the goal just before the pad.
GateTrackPlan makeGoAroundTrack() {
    const float y = kGroundY;
    GateTrackPlan t;
    t.key = "GoAround";
    t.widthM = 9.0f;
    t.gates = {{"Gate0", {-138, y, -205}, 90},  {"Gate1", {300, y, -100}, 0}, {"Gate2", {-60, y, 65}, -90},
               {"Gate3", {-300, y, -40}, 180}, {"Gate_Goal", {-175, y, -205}, 90}};
    t.gateSizeM = {11.0f, 5.0f, 1.0f};
    return t;
}

// The waves: a raised road at the platform's level east of it, with 1.2 m humps every 30 m,
// then down to the ground at 13 %.
GateTrackPlan makeWavesTrack() {
    GateTrackPlan t;
    t.key = "Waves";
    const float z = -35.0f, top = kPlatformY;
    auto hump = [top](float x) {
        if (x < 60.0f || x > 210.0f) return top;
        return top + 0.6f * (1.0f - std::cos(6.2831853f * (x - 60.0f) / 30.0f));
    };
    std::vector<glm::vec3> road;
    for (float x = 46.0f; x <= 236.0f + 0.01f; x += 2.5f) road.emplace_back(x, hump(x), z);
    road.emplace_back(266.0f, kGroundY, z);
    road.emplace_back(274.0f, kGroundY, z);
    t.sectionsWS = {road};
    t.gates = {{"Gate0", {54, top, z}, 90},
               {"Gate1", {90, hump(90), z}, 90},
               {"Gate2", {135, hump(135), z}, 90},
               {"Gate3", {180, hump(180), z}, 90},
               {"Gate_Goal", {224, top, z}, 90}};
    return t;
}

// A polyline through corner points with each corner rounded (radius up to r, kept inside half
// of each leg) and the legs split into steps of about 2.5 m.
std::vector<glm::vec3> smoothPath(const std::vector<glm::vec3>& corners, float r) {
    std::vector<glm::vec3> knots{corners.front()};
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        const glm::vec3 p = corners[i], a = corners[i - 1], b = corners[i + 1];
        const float la = glm::length(a - p), lb = glm::length(b - p);
        const glm::vec3 da = (a - p) / la, db = (b - p) / lb;
        const float turn = std::acos(std::clamp(-glm::dot(da, db), -1.0f, 1.0f));
        const float t = std::min(r * std::tan(turn * 0.5f), 0.5f * std::min(la, lb));
        const glm::vec3 s0 = p + da * t, s1 = p + db * t;
        const int steps = std::max(2, static_cast<int>(std::ceil(glm::degrees(turn) / 6.0f)));
        for (int k = 0; k <= steps; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(steps);
            knots.push_back((1 - u) * (1 - u) * s0 + 2 * u * (1 - u) * p + u * u * s1);
        }
    }
    knots.push_back(corners.back());
    std::vector<glm::vec3> out;
    for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
        const int n = std::max(1, static_cast<int>(std::ceil(glm::length(knots[i + 1] - knots[i]) / 2.5f)));
        for (int k = 0; k < n; ++k) out.push_back(glm::mix(knots[i], knots[i + 1], static_cast<float>(k) / n));
    }
    out.push_back(knots.back());
    return out;
}

// The canyon: level with the platform to gate 0, a climb to the high section at 65 m (gates
// 1 to 3, on a loop round the course's west end), then from gate 4 a descent to the ground.
GateTrackPlan makeCanyonTrack() {
    GateTrackPlan t;
    t.key = "Canyon";
    t.sectionsWS = {smoothPath({{-160, 54, -113}, {-180, 54, -113}, {-236, 65, -113}, {-270, 65, -113},
                                {-270, 65, -172}, {-205, 65, -172}, {-140, 52, -172}, {-128, 50, -172}},
                               14.0f)};
    t.gates = {{"Gate0", {-168, 54, -113}, -90}, {"Gate1", {-246, 65, -113}, -90},
               {"Gate2", {-270, 65, -143}, 180},  {"Gate3", {-240, 65, -172}, 90},
               {"Gate4", {-212, 65, -172}, 90},   {"Gate_Goal", {-165, 57, -172}, 90}};
    return t;
}

// The mountain: south from the platform climbing to 60 m, east climbing to 66 m, north along
// the top, and west down to the ground north of the climb.
GateTrackPlan makeMountainTrack() {
    GateTrackPlan t;
    t.key = "Mountain";
    t.sectionsWS = {smoothPath({{195, 54, -121}, {195, 54, -135}, {195, 60, -188}, {282, 66, -188},
                                {282, 66, -96}, {222, 52.5f, -96}, {210, 50, -96}},
                               14.0f)};
    t.gates = {{"Gate0", {195, 54, -129}, 180}, {"Gate1", {195, 58, -170}, 180}, {"Gate2", {240, 63.1f, -188}, 90},
               {"Gate3", {282, 66, -140}, 0},   {"Gate_Goal", {250, 58.8f, -96}, -90}};
    return t;
}

// The spring: a run-up east of the platform, a kicker, a 6 m gap, a landing slope, the goal
// and a ramp down. Once passed, a volume on the run-up throws the car to the far end.
GateTrackPlan makeSpringTrack() {
    GateTrackPlan t;
    t.key = "Spring";
    const float z = -113.0f;
    t.sectionsWS = {{{36, 54, z}, {100, 54, z}, {112, 56.4f, z}},
                    {{118, 55.8f, z}, {130, 54, z}, {146, 54, z}, {167, 50.1f, z}, {171, 50, z}}};
    t.gates = {{"Gate0", {44, 54, z}, 90}, {"Gate1", {106, 55.2f, z}, 90}, {"Gate_Goal", {140, 54, z}, 90}};
    t.skipperVolume = {{{88, 56, z}, {8, 4, 3}}};
    t.skipperGoalWS = {142, 54.3f, z};
    t.skipperGoalYawDeg = 90;
    return t;
}

// The consecutive canyon: south from the platform over a first gap, round to the west-north-
// west through the second (debug) start area, over a second gap and down into the canyon's
// middle ground.
GateTrackPlan makeCstCanyonTrack() {
    GateTrackPlan t;
    t.key = "CstCanyon";
    const glm::vec3 d = {-std::sin(glm::radians(60.0f)), 0, std::cos(glm::radians(60.0f))}; // yaw -60
    const glm::vec3 dbg{-85, 54, -170};
    std::vector<glm::vec3> first = smoothPath({{-40, 54, -121}, {-40, 54, -132}, {-40, 56.2f, -142}}, 10.0f);
    std::vector<glm::vec3> second =
        smoothPath({{-40, 55.6f, -148}, {-40, 54, -156}, {-45, 54, -176}, dbg - d * 14.0f, dbg}, 12.0f);
    std::vector<glm::vec3> third = {dbg, dbg + d * 14.0f, dbg + d * 22.0f + glm::vec3(0, 2.2f, 0)};
    std::vector<glm::vec3> fourth = {dbg + d * 27.0f + glm::vec3(0, 1.6f, 0), dbg + d * 36.0f,
                                     dbg + d * 42.0f, dbg + d * 62.0f + glm::vec3(0, -3.9f, 0),
                                     dbg + d * 66.0f + glm::vec3(0, -4.0f, 0)};
    t.sectionsWS = {first, second, third, fourth};
    // The debug start has a start gate of its own after its platform (a second gate 0, which a
    // run from the normal start passes without effect).
    t.gates = {{"Gate0", {-40, 54, -129}, 180},
               {"Gate1", {-40, 54, -152}, 180},
               {"Gate0_Debug", dbg + d * 9.0f, -60},
               {"Gate2", dbg + d * 24.5f + glm::vec3(0, 2.0f, 0), -60},
               {"Gate_Goal", dbg + d * 39.0f, -60}};
    return t;
}

// The double loop: a run-up east from the pad into two 15 m loops one after the other, each
// drifting 8 m to the south, inside the checker's volume.
GateTrackPlan makeDoubleLoopTrack() {
    GateTrackPlan t;
    t.key = "DoubleLoop";
    const float z = -170.0f, y = kGroundY;
    t.loopRadiusM = 15.0f;
    t.loopShiftM = 8.0f;
    t.loopYawDeg = 90.0f;
    t.loopFeetWS = {{110, y, z}, {140, y, z - 8}};
    t.sectionsWS = {{{24, y, z}, {110, y, z}}, {{110, y, z - 8}, {140, y, z - 8}}, {{140, y, z - 16}, {176, y, z - 16}}};
    t.gates = {{"Gate0", {44, y, z}, 90}, {"Gate1", {80, y, z}, 90}, {"Gate2", {130, y, z - 8}, 90},
               {"Gate_Goal", {160, y, z - 16}, 90}};
    t.checkerVolume = {{{110, y + 17, z - 8}, {150, 40, 40}}};
    return t;
}

} // namespace

float OverpassPlan::surfaceY(float x) const {
    auto smooth = [](float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    };
    if (x <= startX || x >= endX) return kGroundY;
    if (x < rampEndX) return kGroundY + (deckY - kGroundY) * smooth((x - startX) / (rampEndX - startX));
    if (x <= deckEndX) return deckY;
    return kGroundY + (deckY - kGroundY) * smooth((endX - x) / (endX - deckEndX));
}

const Place* WorldPlan::place(std::string_view name) const {
    for (const Place& p : places)
        if (p.name == name) return &p;
    return nullptr;
}

const CoursePlan* WorldPlan::course(std::string_view key) const {
    for (const CoursePlan& c : courses)
        if (c.key == key) return &c;
    return nullptr;
}

const RoadPlan* WorldPlan::road(std::string_view name) const {
    for (const RoadPlan& r : roads)
        if (r.name == name) return &r;
    return nullptr;
}

const CourseRoadPlan* WorldPlan::courseRoad(std::string_view key) const {
    for (const CourseRoadPlan& r : courseRoads)
        if (r.key == key) return &r;
    return nullptr;
}

const GateTrackPlan* WorldPlan::gateTrack(std::string_view key) const {
    for (const GateTrackPlan& t : gateTracks)
        if (t.key == key) return &t;
    return nullptr;
}

const WorldPlan& worldPlan() {
    static const WorldPlan plan = [] {
        WorldPlan w;
        w.places = makePlaces();
        w.courses = makeCourses();
        w.roads = makeRoads();
        w.courseRoads = {makeCrankRoad(), makeCurvesRoad()};
        w.gateTracks = {makeGoAroundTrack(), makeWavesTrack(),     makeCanyonTrack(),
                        makeMountainTrack(), makeSpringTrack(),    makeCstCanyonTrack(),
                        makeDoubleLoopTrack()};
        // 1.36 km at ground level along the south edge (the sports class passes 250 km/h and
        // brakes to a stop on it); its run-up and run-off reach
        // past the central area into the flat corridor of the west and east tiles.
        w.speedStraight = {{-680, kGroundY, -238}, {680, kGroundY, -238}, 14.0f};
        OverpassPlan& o = w.overpass;
        o.z = 30;
        o.startX = 30;
        o.rampEndX = 90;
        o.deckEndX = 150;
        o.endX = 210;
        o.deckY = 56;
        o.widthM = 9;
        const float gateX[5] = {35, 65, 120, 175, 205};
        for (int i = 0; i < 5; ++i)
            o.gatesWS[i] = {gateX[i], o.surfaceY(gateX[i]), o.z};
        w.crossroads = {
            "Crossroads_Trigger", PlaceKind::Trigger, {0, kGroundY + 2.0f, -70}, 0, {12, 4, 12}, false};
        w.practiceGrounds = {-300, 300, -205, 65};
        const AreaXZ& c = kCentralArea;
        const float far = 700.0f;
        w.terrains = {{
            {"Terrain_0", {c.minX - far, c.minX, c.maxZ, c.maxZ + far}, "hills"},
            {"Terrain_1", {c.minX, c.maxX, c.maxZ, c.maxZ + far}, "hills"},
            {"Terrain_2", {c.maxX, c.maxX + far, c.maxZ, c.maxZ + far}, "hills"},
            {"Terrain_3", {c.minX - far, c.minX, c.minZ, c.maxZ}, "fields"},
            {"Terrain_4", {c.maxX, c.maxX + far, c.minZ, c.maxZ}, "town"},
            {"Terrain_5", {c.minX - far, c.minX, c.minZ - far, c.minZ}, "coast"},
            {"Terrain_6", {c.minX, c.maxX, c.minZ - far, c.minZ}, "coast"},
            {"Terrain_7", {c.maxX, c.maxX + far, c.minZ - far, c.minZ}, "coast"},
        }};
        w.sea = {c.minX - far, c.maxX + far, c.minZ - far, c.minZ - 18.0f};
        return w;
    }();
    return plan;
}

std::array<bool, 8> terrainTilesWanted(glm::vec2 xz) {
    const AreaXZ& c = kCentralArea;
    const bool west = xz.x<c.minX, east = xz.x> c.maxX, north = xz.y > c.maxZ, south = xz.y < c.minZ;
    return {west && north, north, east && north, west, east, west && south, south, east && south};
}

} // namespace Velmora::content::world
