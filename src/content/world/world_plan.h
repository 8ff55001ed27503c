#pragma once
// The map plan of the school grounds: one table of every named place, course reservation,
// road and scenery tile, laid out around the heights and bounds the game's rules measure.
// The builders read it; tests check its numbers on the plan and on the built scene.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace Velmora::content::world {

// Levels (metres, y up).
constexpr float kGroundY = 50.0f;       // school and practice grounds
constexpr float kFallGuardY = 20.0f;    // below this a player is put back
constexpr float kFallResetY = 52.0f;    // ...at this height above the same spot
constexpr float kHeightCourseY = 52.0f; // height courses must stay above this
constexpr float kReadyDropY = 51.0f;    // a car below this is back on the ground
constexpr float kCanyonHighY = 62.0f;   // the canyon's upper section stays above this
constexpr float kSpawnLiftM = 0.2f;     // spawn points sit this far above their floor
constexpr float kSeaY = 44.0f;
// The classroom doors open on floors 1 and 2; the one on this floor stays locked.
constexpr int kLockedClassroomFloor = 3;

// Rules measured around the school's reference point.
constexpr float kSchoolDetailRadiusM = 90.0f;
constexpr float kSchoolPeopleRadiusM = 80.0f;
// The sea is shown south of this line.
constexpr float kSeaShowZ = -250.0f;

// Render / physics layers of the world's objects (the camera may cull per layer).
namespace layers {
constexpr int kWorld = 0;     // ground, roads, buildings, course structures
constexpr int kPlayer = 1;    // the player on foot
constexpr int kPeople = 2;    // the school's people
constexpr int kProps = 8;     // small props: plants, boards, signs, bay lines (cull ~150 m)
constexpr int kScenery = 9;   // terrain tiles and the sea (never culled by distance)
constexpr int kTriggers = 10; // trigger volumes (no renderer)
} // namespace layers

struct AreaXZ {
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    // Strict, as the culling rules compare.
    bool contains(glm::vec2 xz) const { return xz.x > minX && xz.x < maxX && xz.y > minZ && xz.y < maxZ; }
    bool containsArea(const AreaXZ& o) const {
        return o.minX > minX && o.maxX < maxX && o.minZ > minZ && o.maxZ < maxZ;
    }
    glm::vec2 centre() const { return {(minX + maxX) * 0.5f, (minZ + maxZ) * 0.5f}; }
    glm::vec2 size() const { return {maxX - minX, maxZ - minZ}; }
};

constexpr AreaXZ kCentralArea{-330.0f, 330.0f, -270.0f, 215.0f};

enum class PlaceKind {
    Spawn,     // where a player is put (floor + kSpawnLiftM)
    CarSlot,   // where a car parks (ground + kSpawnLiftM)
    Reference, // a reference point the rules measure from
    Building,  // a building or booth, sizeM its footprint and height
    Walkable,  // a floor the player walks on, sizeM its extent
    Trigger,   // a trigger volume, sizeM its box
};

// One named place. positionWS.y is its level (floor, ground or volume centre, see kind).
struct Place {
    std::string_view name;
    PlaceKind kind = PlaceKind::Spawn;
    glm::vec3 positionWS{0.0f};
    float yawDeg = 0.0f;
    glm::vec3 sizeM{0.0f};
    bool peopleArea = false; // part of the school area where people walk (within 80 m)
};

// A course's reserved ground and its start. levelY is the height of its start area's
// surface; height courses keep their road above kHeightCourseY from there on.
struct CoursePlan {
    std::string_view key;      // class infix: "Crank", "Curves", "GoAround", ...
    std::string_view lessonId; // "013", ... ("020" for the double loop)
    std::string_view nameJa;   // sign texts
    std::string_view nameEn;
    AreaXZ area;
    float levelY = kGroundY;
    bool elevated = false;   // start area on a platform reached by a ramp
    glm::vec3 startWS{0.0f}; // start point (jump-back target), on the start area
    float startYawDeg = 0.0f;
    glm::vec3 startGateWS{0.0f};           // where gate 0 goes
    std::optional<glm::vec3> debugStartWS; // second start area (consecutive canyon)
    float debugStartYawDeg = 0.0f;
    glm::vec2 padSizeM{12.0f, 12.0f}; // start area (x, z before its yaw)
    float rampYawDeg = 0.0f;          // elevated: direction a car drives up the ramp
    float highSectionY = 0.0f;        // canyon: road level from gate 1 to gate 3 (0: none)
};

// A gate across a course road: a trigger volume named "Gate<n>" or "Gate_Goal".
struct CourseGatePlan {
    std::string_view name;
    glm::vec3 positionWS{0.0f}; // on the road surface
    float yawDeg = 0.0f;        // heading of a car driving through it the right way
};

// The road of a road course (crank, curves): its centre line from the start area to past
// the goal, its width, and its gates in driving order (gate 0 first, the goal last).
struct CourseRoadPlan {
    std::string_view key; // the course's key in WorldPlan::courses
    std::vector<glm::vec3> centreWS;
    float widthM = 7.0f;
    std::vector<CourseGatePlan> gates;
    // The road's trigger volume is this much narrower than the asphalt on each side, so a
    // car has left it when its middle has crossed the edge line.
    float triggerInsetM = 1.0f;
};

// The track of a height or gate course: a raised road (solid, with kerbs and piers) from the
// start area's exit, or none where the course runs on an existing road; its gates in
// driving order (gate 0 first, the goal last).
struct GateTrackPlan {
    std::string_view key;
    // Road surface pieces in driving order (a gap between two is a jump); none: the course
    // uses a road of the network.
    std::vector<std::vector<glm::vec3>> sectionsWS;
    float widthM = 8.0f;
    std::vector<CourseGatePlan> gates;
    glm::vec3 gateSizeM{10.0f, 5.0f, 1.0f};
    // Vertical loops: foot of each loop on the ground, the track heading along the yaw; each
    // loop drifts sideways by loopShiftM (to the right of the heading) over its turn.
    std::vector<glm::vec3> loopFeetWS;
    float loopRadiusM = 0.0f, loopShiftM = 0.0f, loopYawDeg = 0.0f;
    // The checker's own volume (centre, size), where the course has one.
    std::optional<std::pair<glm::vec3, glm::vec3>> checkerVolume;
    // The spring's shortcut: the volume that throws the car and its landing point.
    std::optional<std::pair<glm::vec3, glm::vec3>> skipperVolume;
    glm::vec3 skipperGoalWS{0.0f};
    float skipperGoalYawDeg = 0.0f;
};

struct RoadPlan {
    std::string_view name;
    std::vector<glm::vec3> pointsWS; // centre line
    float widthM = 8.0f;
    bool closed = false;
};

struct SpeedStraightPlan {
    glm::vec3 startWS{0.0f};
    glm::vec3 endWS{0.0f};
    float widthM = 14.0f;
    float lengthM() const { return glm::length(endWS - startWS); }
};

struct OverpassPlan {
    float z = 0.0f;
    float startX = 0.0f, rampEndX = 0.0f, deckEndX = 0.0f, endX = 0.0f;
    float deckY = 0.0f;
    float widthM = 9.0f;
    std::array<glm::vec3, 5> gatesWS{}; // 0 and 4 are the two ends
    // Height of the driving surface at x (ground level beyond the ends).
    float surfaceY(float x) const;
};

struct TerrainTilePlan {
    std::string_view name;
    AreaXZ area;
    std::string_view look; // "hills", "fields", "town", "coast"
};

struct WorldPlan {
    std::vector<Place> places;
    std::vector<CoursePlan> courses;
    std::vector<RoadPlan> roads;
    std::vector<CourseRoadPlan> courseRoads;
    std::vector<GateTrackPlan> gateTracks;
    SpeedStraightPlan speedStraight;
    OverpassPlan overpass;
    Place crossroads;                        // the trigger volume at the centre
    AreaXZ practiceGrounds;                  // inside the outer circuit
    std::array<TerrainTilePlan, 8> terrains; // index order of the culling rules
    AreaXZ sea;

    const Place* place(std::string_view name) const;
    const CoursePlan* course(std::string_view key) const;
    const RoadPlan* road(std::string_view name) const;
    const CourseRoadPlan* courseRoad(std::string_view key) const;
    const GateTrackPlan* gateTrack(std::string_view key) const;
};

const WorldPlan& worldPlan();

// Which terrain tiles the culling rules show for a camera at (x, z): the same strict
// conditions, so tests can check that each tile lies where it is switched on.
std::array<bool, 8> terrainTilesWanted(glm::vec2 cameraXZ);

} // namespace Velmora::content::world
