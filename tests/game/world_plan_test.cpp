// The map plan against the numbers the game's rules measure: levels, the central area, the
// school's 80 m / 90 m radii, the sea line, the tile order, the speed straight, the yaws.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/world/world_plan.h"

namespace Velmora::content::world {
namespace {

// Leaves the height out, since the school's radii are measured on the level: two points 3 m apart
// in x and 4 m in z are 5 m apart whatever their y.
float horizontalDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// The four corners of a place's footprint (its size turned by its yaw).
std::vector<glm::vec3> footprint(const Place& p) {
    // Positive yaw turns +z towards +x. At yaw 90, c is 0 and s is 1, so a local corner (2, 5)
    // lands at (5, -2) from the centre. sizeM holds full lengths, hence the halves below, and each
    // corner keeps the place's own height.
    const float c = std::cos(glm::radians(p.yawDeg)), s = std::sin(glm::radians(p.yawDeg));
    std::vector<glm::vec3> out;
    for (float sx : {-0.5f, 0.5f})
        for (float sz : {-0.5f, 0.5f}) {
            const float lx = sx * p.sizeM.x, lz = sz * p.sizeM.z;
            out.push_back(p.positionWS + glm::vec3(lx * c + lz * s, 0, -lx * s + lz * c));
        }
    return out;
}

const glm::vec3& schoolBase() {
    return worldPlan().place("SchoolBuilding_Base")->positionWS;
}

TEST(WorldPlanTest, NamedPlacesHaveTheLevelsAndYawsTheRulesExpect) {
    struct Case {
        const char* name;
        float yawDeg;
        float levelY;
    };
    const float lift = kGroundY + kSpawnLiftM;
    const Case cases[] = {
        {"Pos_Init", 0, lift},          {"Pos_StartLesson", 180, lift}, {"LessonCarSlot_0", 180, lift},
        {"LessonCarSlot_1", 180, lift}, {"LessonCarSlot_2", 180, lift}, {"SchoolBuilding_Base", 0, kGroundY},
        {"SchoolFloor_2F", 0, 53.6f},   {"SchoolFloor_3F", 0, 57.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Place* p = worldPlan().place(c.name);
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->yawDeg, c.yawDeg);
        EXPECT_NEAR(p->positionWS.y, c.levelY, 1e-4f);
    }
    // Spawn points sit just above their floor, low enough that nobody drops far.
    EXPECT_GT(kSpawnLiftM, 0.0f);
    EXPECT_LT(kSpawnLiftM, 0.5f);
    // The fall guard's reset height is just above the ground, the guard itself far below it.
    EXPECT_GT(kFallResetY, kGroundY);
    EXPECT_LE(kFallResetY - kGroundY, 2.5f);
    EXPECT_LT(kFallGuardY, kGroundY - 20.0f);
}

TEST(WorldPlanTest, EveryCarSlotFacesYawZeroOr180) {
    int slots = 0;
    for (const Place& p : worldPlan().places) {
        if (p.kind != PlaceKind::CarSlot) continue;
        ++slots;
        SCOPED_TRACE(std::string(p.name));
        EXPECT_TRUE(p.yawDeg == 0.0f || p.yawDeg == 180.0f) << p.yawDeg;
        EXPECT_NEAR(p.positionWS.y, kGroundY + kSpawnLiftM, 1e-4f);
    }
    // The count matters as much as the checks in the loop: if the kinds changed and nothing
    // matched, the loop would pass without testing a slot.
    EXPECT_EQ(slots, 3 + 5); // three lesson cars, five parked ridable cars
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(worldPlan().place("ParkedCarSlot_" + std::to_string(i)), nullptr);
}

TEST(WorldPlanTest, TheSchoolAndItsPeopleAreaLieWithin80mOfTheReference) {
    int checked = 0;
    for (const Place& p : worldPlan().places) {
        if (!p.peopleArea) continue;
        // The point of a rectangle farthest from any given point is one of its corners, so four
        // distances are enough to prove the whole footprint within the radius.
        for (const glm::vec3& corner : footprint(p)) {
            SCOPED_TRACE(std::string(p.name));
            EXPECT_LT(horizontalDistance(corner, schoolBase()), kSchoolPeopleRadiusM);
            ++checked;
        }
    }
    // Four corners are counted per place, so this asks for at least 26 places in the people area
    // and keeps the test from passing on an empty plan.
    EXPECT_GT(checked, 100);
    // The building itself stands on its reference point.
    const Place* school = worldPlan().place("SchoolBuilding");
    EXPECT_EQ(school->positionWS, schoolBase());
}

TEST(WorldPlanTest, CourseStartsAndAreasLieBeyond90mOfTheSchool) {
    const glm::vec2 base{schoolBase().x, schoolBase().z};
    for (const CoursePlan& c : worldPlan().courses) {
        SCOPED_TRACE(std::string(c.key));
        EXPECT_GT(horizontalDistance(c.startWS, schoolBase()), kSchoolDetailRadiusM);
        EXPECT_GT(horizontalDistance(c.startGateWS, schoolBase()), kSchoolDetailRadiusM);
        if (c.debugStartWS) {
            EXPECT_GT(horizontalDistance(*c.debugStartWS, schoolBase()), kSchoolDetailRadiusM);
        }
        // Nearest point of the reserved area to the school.
        const glm::vec2 nearest{std::clamp(base.x, c.area.minX, c.area.maxX),
                                std::clamp(base.y, c.area.minZ, c.area.maxZ)};
        // Clamping the school's coordinates to the area gives the nearest point. For an area with
        // x 100 to 200 and z -50 to 50 and a school at (0, 160), that is (100, 50), about 149 m
        // away. A school inside the area would be its own nearest point, with distance 0, and
        // fail.
        EXPECT_GT(glm::length(nearest - base), kSchoolDetailRadiusM);
        // The start lies in its own reservation.
        EXPECT_TRUE(c.area.contains({c.startWS.x, c.startWS.z}));
    }
}

TEST(WorldPlanTest, EverythingThePlayerUsesLiesInsideTheCentralArea) {
    const WorldPlan& w = worldPlan();
    for (const Place& p : w.places)
        for (const glm::vec3& corner : footprint(p)) {
            SCOPED_TRACE(std::string(p.name));
            EXPECT_TRUE(kCentralArea.contains({corner.x, corner.z}));
        }
    for (const CoursePlan& c : w.courses) {
        SCOPED_TRACE(std::string(c.key));
        EXPECT_TRUE(kCentralArea.containsArea(c.area));
    }
    for (const RoadPlan& r : w.roads)
        for (const glm::vec3& p : r.pointsWS) {
            SCOPED_TRACE(std::string(r.name));
            // A square of the road's full width around each point covers the road's edges in
            // whatever direction it runs. Because the central area is itself a rectangle, points
            // inside it also keep the stretches between them inside.
            const float h = r.widthM * 0.5f;
            EXPECT_TRUE(kCentralArea.containsArea({p.x - h, p.x + h, p.z - h, p.z + h}));
        }
    EXPECT_TRUE(kCentralArea.containsArea(w.practiceGrounds));
    EXPECT_TRUE(kCentralArea.contains({w.overpass.startX, w.overpass.z}));
    EXPECT_TRUE(kCentralArea.contains({w.overpass.endX, w.overpass.z}));
    EXPECT_TRUE(kCentralArea.contains({w.crossroads.positionWS.x, w.crossroads.positionWS.z}));
}

TEST(WorldPlanTest, TheCrossroadsIsTheCentreOfThePracticeGrounds) {
    const WorldPlan& w = worldPlan();
    EXPECT_NEAR(w.crossroads.positionWS.x, w.practiceGrounds.centre().x, 1.0f);
    EXPECT_NEAR(w.crossroads.positionWS.z, w.practiceGrounds.centre().y, 5.0f);
}

TEST(WorldPlanTest, TheSpeedStraightIsAFlatKilometreWhoseEndsOnlyReachTheSideTiles) {
    const SpeedStraightPlan& s = worldPlan().speedStraight;
    EXPECT_GE(s.lengthM(), 1000.0f);
    EXPECT_FLOAT_EQ(s.startWS.y, kGroundY);
    EXPECT_FLOAT_EQ(s.endWS.y, kGroundY);
    // Its run-up and run-off pass the west and east edges but stay in the middle row, north
    // of the sea line: there only the side scenery tiles switch on.
    for (glm::vec3 p : {s.startWS, s.endWS}) {
        for (float dz : {-s.widthM * 0.5f, s.widthM * 0.5f}) {
            EXPECT_GT(p.z + dz, kCentralArea.minZ);
            EXPECT_GT(p.z + dz, kSeaShowZ);
            EXPECT_LT(p.z + dz, kCentralArea.maxZ);
        }
    }
    const auto tiles = terrainTilesWanted({s.startWS.x, s.startWS.z});
    EXPECT_EQ(tiles, (std::array<bool, 8>{false, false, false, true, false, false, false, false}));
}

TEST(WorldPlanTest, HeightCoursesStartClearlyAbove52AndTheCanyonHighSectionAbove62) {
    int elevated = 0;
    for (const CoursePlan& c : worldPlan().courses) {
        SCOPED_TRACE(std::string(c.key));
        const bool heightCourse = c.key == "Waves" || c.key == "Canyon" || c.key == "Spring" ||
                                  c.key == "Mountain" || c.key == "CstCanyon";
        // Checked in both directions: a listed course must be marked elevated and an unlisted one
        // must not be. A new height course has to be added to the key list above and to the count
        // of 5 below.
        EXPECT_EQ(c.elevated, heightCourse);
        if (heightCourse) {
            ++elevated;
            EXPECT_GE(c.levelY, kHeightCourseY + 1.5f);
            EXPECT_GT(c.startWS.y, kHeightCourseY + 1.5f);
        } else {
            EXPECT_FLOAT_EQ(c.levelY, kGroundY);
            EXPECT_LT(c.startWS.y, kReadyDropY);
        }
    }
    EXPECT_EQ(elevated, 5);
    EXPECT_GE(worldPlan().course("Canyon")->highSectionY, kCanyonHighY + 1.5f);
}

TEST(WorldPlanTest, AllNineCoursesHaveTheirLessonIdsAndBothSignTexts) {
    struct Case {
        const char* key;
        const char* lessonId;
    };
    const Case cases[] = {{"GoAround", "012"}, {"Crank", "013"},     {"Curves", "014"},
                          {"Waves", "015"},    {"Canyon", "016"},    {"Spring", "017"},
                          {"Mountain", "018"}, {"CstCanyon", "019"}, {"DoubleLoop", "020"}};
    // With the size equal to the table's and each of the nine distinct keys found in the loop, the
    // plan can hold no further course.
    EXPECT_EQ(worldPlan().courses.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const CoursePlan* course = worldPlan().course(c.key);
        ASSERT_NE(course, nullptr);
        EXPECT_EQ(course->lessonId, c.lessonId);
        EXPECT_FALSE(course->nameJa.empty());
        EXPECT_FALSE(course->nameEn.empty());
    }
    // The consecutive canyon's second (debug) start faces yaw -60.
    const CoursePlan* cst = worldPlan().course("CstCanyon");
    ASSERT_TRUE(cst->debugStartWS.has_value());
    EXPECT_FLOAT_EQ(cst->debugStartYawDeg, -60.0f);
    EXPECT_GT(cst->debugStartWS->y, kHeightCourseY);
}

TEST(WorldPlanTest, CourseReservationsDoNotOverlapEachOther) {
    const auto& cs = worldPlan().courses;
    // j starts after i, so each pair is met once: nine courses make 36 pairs, of which the 8 with
    // GoAround are skipped.
    for (std::size_t i = 0; i < cs.size(); ++i)
        for (std::size_t j = i + 1; j < cs.size(); ++j) {
            if (cs[i].key == "GoAround" || cs[j].key == "GoAround") continue; // it runs round all of them
            const AreaXZ &a = cs[i].area, &b = cs[j].area;
            // Strict comparisons let areas share an edge: one ending at x = 100 and one beginning
            // there do not overlap, as 100 < 100 is false.
            const bool overlap = a.minX < b.maxX && b.minX < a.maxX && a.minZ < b.maxZ && b.minZ < a.maxZ;
            EXPECT_FALSE(overlap) << cs[i].key << " / " << cs[j].key;
        }
}

TEST(WorldPlanTest, OverpassGatesRunFromOneEndToTheOtherOverTheDeck) {
    // The gates are numbered along +x, reach the deck's height at gate 2 and are back at about
    // ground level at gate 4. The slope check at the end walks in steps of 0.5 m, in each of which
    // the surface may change by less than 0.1 m.
    const OverpassPlan& o = worldPlan().overpass;
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(o.gatesWS[i].x, o.gatesWS[i + 1].x);
    EXPECT_NEAR(o.gatesWS[0].y, kGroundY, 0.5f);
    EXPECT_NEAR(o.gatesWS[4].y, kGroundY, 0.5f);
    EXPECT_FLOAT_EQ(o.gatesWS[2].y, o.deckY);
    EXPECT_FLOAT_EQ(o.surfaceY(o.startX - 1.0f), kGroundY);
    EXPECT_FLOAT_EQ(o.surfaceY((o.rampEndX + o.deckEndX) * 0.5f), o.deckY);
    // Ramps a car can climb: no slope steeper than 20 %.
    for (float x = o.startX; x < o.endX; x += 0.5f)
        EXPECT_LT(std::abs(o.surfaceY(x + 0.5f) - o.surfaceY(x)) / 0.5f, 0.2f) << x;
}

TEST(WorldPlanTest, TerrainTilesFollowTheCullingIndexOrderAndTheSeaLiesSouth) {
    const WorldPlan& w = worldPlan();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const TerrainTilePlan& t = w.terrains[static_cast<std::size_t>(i)];
        EXPECT_EQ(t.name, "Terrain_" + std::to_string(i));
        // Switched on wherever the camera stands over it, and never over the central area.
        EXPECT_TRUE(terrainTilesWanted(t.area.centre())[static_cast<std::size_t>(i)]);
        const bool overlapsCentre = t.area.minX < kCentralArea.maxX && kCentralArea.minX < t.area.maxX &&
                                    t.area.minZ < kCentralArea.maxZ && kCentralArea.minZ < t.area.maxZ;
        EXPECT_FALSE(overlapsCentre);
    }
    EXPECT_EQ(w.terrains[4].look, "town");
    EXPECT_EQ(w.terrains[6].look, "coast");
    EXPECT_LT(w.sea.maxZ, kSeaShowZ);
    EXPECT_LT(w.sea.maxZ, kCentralArea.minZ);
    EXPECT_LT(kSeaY, kGroundY);
}

} // namespace
} // namespace Velmora::content::world

namespace Velmora::content::world {
namespace {

// Level distance from p to the polyline.
float distanceToLine(glm::vec3 p, const std::vector<glm::vec3>& line) {
    // Stays at this value for a line of fewer than two points, which makes such a line count as
    // extremely far away. Writing i + 1 < size also avoids the unsigned wrap that size - 1 would
    // have on an empty list.
    float best = 1e30f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const glm::vec2 a{line[i].x, line[i].z}, b{line[i + 1].x, line[i + 1].z}, q{p.x, p.z};
        const glm::vec2 ab = b - a;
        // t is how far along the segment the nearest point lies, clamped to its ends. From a = (0,
        // 0), b = (10, 0) and q = (13, 4), 130 / 100 gives 1.3, held at 1, so the distance is
        // taken to b and is 5. The 1e-6 keeps two equal points from dividing by zero.
        const float t = std::clamp(glm::dot(q - a, ab) / std::max(1e-6f, glm::dot(ab, ab)), 0.0f, 1.0f);
        best = std::min(best, glm::length(q - (a + ab * t)));
    }
    return best;
}

TEST(WorldPlanTest, RoadCoursesLieInTheirReservationsOnTheGroundFarFromTheSchoolAndOtherRoads) {
    const WorldPlan& w = worldPlan();
    for (std::string_view key : {"Crank", "Curves"}) {
        SCOPED_TRACE(std::string(key));
        const CourseRoadPlan* r = w.courseRoad(key);
        const CoursePlan* c = w.course(key);
        ASSERT_TRUE(r && c);
        // Half the road's width. Against another road it is added to that road's half and 2 m of
        // free ground: widths of 8 m and 6 m need centre lines more than 4 + 3 + 2 = 9 m apart.
        const float h = r->widthM * 0.5f;
        for (glm::vec3 p : r->centreWS) {
            EXPECT_FLOAT_EQ(p.y, kGroundY);
            EXPECT_TRUE(c->area.containsArea({p.x - h, p.x + h, p.z - h, p.z + h})) << p.x << "," << p.z;
            EXPECT_GT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(0, 160)), kSchoolDetailRadiusM);
            for (const RoadPlan& other : w.roads)
                EXPECT_GT(distanceToLine(p, other.pointsWS), h + other.widthM * 0.5f + 2.0f) << other.name;
        }
        // Gate 0 first and the goal last, all on the road.
        ASSERT_GE(r->gates.size(), 2u);
        EXPECT_EQ(r->gates.front().name, "Gate0");
        EXPECT_EQ(r->gates.back().name, "Gate_Goal");
        for (const CourseGatePlan& g : r->gates) EXPECT_LT(distanceToLine(g.positionWS, r->centreWS), 0.5f) << g.name;
        EXPECT_EQ(glm::vec2(r->gates.front().positionWS.x, r->gates.front().positionWS.z),
                  glm::vec2(c->startGateWS.x, c->startGateWS.z));
        // The road leaves from the start pad, and gate 0 stands a car's length and more past
        // the pad's edge, so the car has left the start area (and is ready) when it gets there.
        const glm::vec3 fwd{std::sin(glm::radians(c->startYawDeg)), 0, std::cos(glm::radians(c->startYawDeg))};
        EXPECT_LT(glm::distance(r->centreWS.front(), c->startWS), c->padSizeM.y * 0.5f);
        // The dot product measures along the start heading only and ignores sideways offset. With
        // a pad 12 m long and a gate 14 m ahead of its centre, 14 - 6 leaves 8 m past the edge,
        // which passes the 5 m check.
        const float gateAhead = glm::dot(r->gates.front().positionWS - c->startWS, fwd) - c->padSizeM.y * 0.5f;
        EXPECT_GT(gateAhead, 5.0f);
    }
}

// The two distances add up to about 1030 m, so 1300 m leaves some 270 m to spare. This is a
// stricter bound than the kilometre asked for in the earlier test.
TEST(WorldPlanTest, TheSpeedStraightLetsTheSportsClassPass250AndStopAgain) {
    // 0-250 km/h takes the sports class about 770 m, braking from 250 about 260 m.
    EXPECT_GE(worldPlan().speedStraight.lengthM(), 1300.0f);
}

} // namespace
} // namespace Velmora::content::world
