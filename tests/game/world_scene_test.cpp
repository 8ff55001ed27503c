// The built school grounds in a headless engine with physics: the named objects the game
// looks up, the trigger volumes, and the ground and floors under every place the rules
// measure, found by casting rays down as a falling player or car would meet them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "content/world/school_grounds.h"
#include "content/world/world_plan.h"
#include "content/world/world_sign.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_renderer.h"

namespace Velmora::content::world {
namespace {

// Smallest angle between two yaws (180 and -180 are the same heading).
float yawDifference(float a, float b) {
    // The fold brings the difference into 0 to 360 and the shorter way round is returned, so the
    // result lies between 0 and 180. Yaws 180 and -180 differ by 360, which folds to 0; yaws 350
    // and 10 differ by 340, which gives 20.
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// One engine with one built world serves all tests of this fixture, because building the grounds
// for each test would repeat the same work. The tests just read it: a test that moved, hid or
// destroyed an object would change what later tests measure.
class WorldSceneTest : public ::testing::Test {
  protected:
    // The physics system is added before the scene is loaded, because colliders built without one
    // are skipped and each ray in these tests would then find nothing.
    static void SetUpTestSuite() {
        s_engine = std::make_unique<engine::Engine>();
        s_physics = &s_engine->addSystem(std::make_unique<engine::PhysicsSystem>());
        s_engine->registerScene("World", [](engine::Scene& scene) { buildSchoolGrounds(scene); });
        // The capture starts right before the load and ends with this function, so the errors are
        // copied into s_errors for a test to report later.
        engine::ScopedLogCapture log;
        ASSERT_TRUE(s_engine->loadSceneNow("World"));
        s_errors = log.sink.errors();
    }
    static void TearDownTestSuite() {
        // This raw pointer refers to a system owned by the engine, so it is cleared before the
        // engine is destroyed.
        s_physics = nullptr;
        s_engine.reset();
    }

    static engine::Scene& scene() { return *s_engine->activeScene(); }
    static engine::GameObject* find(std::string_view name) { return scene().find(name); }

    // Height of the first solid surface below `from` (straight down to y 0).
    static std::optional<float> surfaceBelow(glm::vec3 from) {
        // The ray is a vertical segment that ends at y 0, so start points must lie above that, and
        // a surface below 0 is not found. Several tests start from a trigger's own position and
        // expect the floor beneath it, so the ray has to pass through trigger volumes.
        const auto hit = s_physics->raycast(from, {from.x, 0.0f, from.z});
        // An empty result means a hole with nothing solid down to y 0. Callers check it apart from
        // the height, so a hole can't be mistaken for a low floor.
        if (!hit) return std::nullopt;
        return hit->point.y;
    }

    static std::unique_ptr<engine::Engine> s_engine;
    static engine::PhysicsSystem* s_physics;
    static std::vector<std::string> s_errors;
};

std::unique_ptr<engine::Engine> WorldSceneTest::s_engine;
engine::PhysicsSystem* WorldSceneTest::s_physics = nullptr;
std::vector<std::string> WorldSceneTest::s_errors;

TEST_F(WorldSceneTest, BuildsWithoutErrors) {
    // The streamed part runs only when the expectation fails, which is when the list has an entry,
    // so front() is not called on an empty list.
    EXPECT_TRUE(s_errors.empty()) << s_errors.front();
}

TEST_F(WorldSceneTest, ObjectsTheGameLooksUpExistWhereThePlanPutsThem) {
    const char* planned[] = {"Pos_Init",          "Pos_StartLesson", "LessonCarSlot_0", "LessonCarSlot_1",
                             "LessonCarSlot_2",   "ParkedCarSlot_0", "ParkedCarSlot_4", "SchoolBuilding_Base",
                             "Reception_Trigger", "StairsGate_Lv2",  "StairsGate_Lv3",  "VerandaGate_Lv2",
                             "VerandaGate_Lv3"};
    // A missing object ends the whole test here, since the comparisons below need it; names later
    // in the list are then not checked.
    for (const char* name : planned) {
        SCOPED_TRACE(name);
        engine::GameObject* go = find(name);
        ASSERT_NE(go, nullptr);
        const Place* p = worldPlan().place(name);
        EXPECT_LT(glm::length(go->transform().position() - p->positionWS), 1e-3f);
        // Yaws are compared as headings, so an object that reports -180 where the plan says 180
        // still passes.
        EXPECT_NEAR(yawDifference(go->transform().yawDeg(), p->yawDeg), 0.0f, 1e-3f);
    }
    const char* roles[] = {"SchoolBuilding_Parts",
                           "Door_Classroom1F",
                           "Door_Classroom2F",
                           "Entrance_A",
                           "Entrance_B",
                           "Door_Exit_Lv2",
                           "Door_Exit_Lv3",
                           "Board_Manual",
                           "Board_Map",
                           "GateHouse",
                           "Sea",
                           "Crossroads_Trigger",
                           "OverPass_Gates",
                           "Sun"};
    // These need no more than to exist, so the check carries on after a failure and one run lists
    // all the missing names.
    for (const char* name : roles)
        EXPECT_NE(find(name), nullptr) << name;
}

TEST_F(WorldSceneTest, YawsOfHomeLessonParkAndParkedCars) {
    EXPECT_NEAR(find("Pos_Init")->transform().yawDeg(), 0.0f, 1e-3f);
    // The sign is dropped because a half turn may be reported as 180 or as -180.
    EXPECT_NEAR(std::abs(find("Pos_StartLesson")->transform().yawDeg()), 180.0f, 1e-3f);
    for (int i = 0; i < 5; ++i) {
        // Cars stand along one axis, nose either way: a yaw of 0 or of 180 with either sign
        // passes, while 90 fails both comparisons.
        const float yaw = std::abs(find("ParkedCarSlot_" + std::to_string(i))->transform().yawDeg());
        EXPECT_TRUE(std::abs(yaw) < 1e-3f || std::abs(yaw - 180.0f) < 1e-3f) << i << ": " << yaw;
    }
}

TEST_F(WorldSceneTest, DoorsFollowTheNamingTheirMissionsReadAndHaveTheirLeaves) {
    struct Case {
        const char* door;
        const char* parent; // whose name carries the storey or entrance
        // A null second entry marks a door with a single leaf; the loop below skips it.
        const char* leaves[2];
    };
    const Case cases[] = {
        {"Door_Classroom1F", "Lv1_Classroom", {"DoorA", nullptr}},
        {"Door_Classroom2F", "Lv2_Classroom", {"DoorA", nullptr}},
        {"Entrance_A", "Lv1_EntranceA", {"DoorA", "DoorB"}},
        {"Entrance_B", "Lv1_EntranceB", {"DoorA", "DoorB"}},
        {"Door_Exit_Lv2", "SchoolBuilding_Base", {"DoorA", nullptr}},
        {"Door_Exit_Lv3", "SchoolBuilding_Base", {"DoorA", nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.door);
        engine::GameObject* door = find(c.door);
        ASSERT_NE(door, nullptr);
        ASSERT_NE(door->parent(), nullptr);
        // The parent's name is part of the contract, as the missions read the storey or entrance
        // from it. Moving a door under another object breaks them even if it stays in the same
        // place.
        EXPECT_EQ(door->parent()->name(), c.parent);
        // The door object itself carries the trigger that senses the player, while each leaf below
        // carries the solid collider that blocks the way.
        auto* trigger = door->getComponent<engine::Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger);
        for (const char* leafName : c.leaves) {
            if (!leafName) continue;
            // Leaves are searched under their own door because the names DoorA and DoorB repeat
            // from door to door, so a search of the whole scene could return a leaf of another
            // one.
            engine::GameObject* leaf = door->findChild(leafName);
            ASSERT_NE(leaf, nullptr) << leafName;
            EXPECT_NE(leaf->getComponent<engine::MeshRenderer>(), nullptr);
            auto* solid = leaf->getComponent<engine::Collider>();
            ASSERT_NE(solid, nullptr);
            EXPECT_FALSE(solid->isTrigger);
            // Closed sliding leaves sit at local x 0; the door components slide them from there.
            if (std::string(c.door).rfind("Door_Exit", 0) != 0) {
                // The condition above is a "starts with" test, so Door_Exit_Lv2 and Door_Exit_Lv3
                // are left out and the other four doors must have their leaves at 0.
                EXPECT_FLOAT_EQ(leaf->transform().localPosition().x, 0.0f);
            }
        }
    }
    // Touch objects: a trigger under the object whose name the mission reads.
    for (const char* parent : {"Board_Manual", "Board_Map", "GateHouse"}) {
        // All three objects use the same child name, so the search goes through the parent.
        engine::GameObject* touch = find(parent)->findChild("TouchTrigger");
        ASSERT_NE(touch, nullptr) << parent;
        ASSERT_NE(touch->getComponent<engine::Collider>(), nullptr);
        EXPECT_TRUE(touch->getComponent<engine::Collider>()->isTrigger);
    }
}

TEST_F(WorldSceneTest, TheReceptionTriggerIsALiveTriggerVolumeTaggedReceptionInsideTheSchool) {
    engine::GameObject* t = find("Reception_Trigger");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->tag(), "Reception");
    auto* c = t->getComponent<engine::Collider>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isTrigger);
    // A collider component can exist without taking part in the simulation; a body id that is not
    // null shows that physics has created its body.
    EXPECT_FALSE(c->bodyId().isNull());
    // It stands on the ground floor, under the building's roof, beside the visible booth.
    EXPECT_TRUE(surfaceBelow(t->transform().position()).has_value());
    // The building's floor lies 5 cm above the ground. The tolerance of 2 cm is smaller than that,
    // so bare ground, 5 cm too low, would fail and the test really proves there is a floor.
    EXPECT_NEAR(*surfaceBelow(t->transform().position()), kGroundY + 0.05f, 0.02f);
    const auto above =
        s_physics->raycast(t->transform().position(), t->transform().position() + glm::vec3(0, 30, 0));
    // The ray goes 30 m straight up and has to hit something, which is how the test knows that the
    // trigger is under a roof.
    ASSERT_TRUE(above.has_value());
    EXPECT_NE(find("Reception")->getComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_LT(glm::length(find("Reception")->transform().position() - t->transform().position()), 2.5f);
}

TEST_F(WorldSceneTest, PlantsAreTaggedAndCarrySphereTriggers) {
    const auto plants = scene().findWithTag("School_Plants");
    ASSERT_EQ(plants.size(), 6u);
    for (engine::GameObject* p : plants) {
        bool sphereTrigger = false;
        // A plant may carry other colliders as well, so all of them are looked at, and one that is
        // both a trigger and a sphere is enough.
        for (engine::Collider* c : p->getComponents<engine::Collider>())
            sphereTrigger |= c->isTrigger && c->shape == engine::ColliderShape::Sphere;
        EXPECT_TRUE(sphereTrigger) << p->name();
    }
}

TEST_F(WorldSceneTest, GroundAt50UnderEveryPlaceOnTheGround) {
    int checked = 0;
    for (const Place& p : worldPlan().places) {
        // Walkable places on upper storeys are left out, as the ray below starts at y 60 and looks
        // for the ground. The places that remain must be open to the sky up to that height, or the
        // ray would stop on a roof.
        const bool onGround = p.kind == PlaceKind::Spawn || p.kind == PlaceKind::CarSlot ||
                              (p.kind == PlaceKind::Walkable && p.positionWS.y <= kGroundY + 0.01f);
        if (!onGround) continue;
        SCOPED_TRACE(std::string(p.name));
        const auto y = surfaceBelow({p.positionWS.x, 60.0f, p.positionWS.z});
        ASSERT_TRUE(y.has_value());
        // The tolerance of 6 cm lets through thin layers on the ground, such as a floor 5 cm
        // thick.
        EXPECT_NEAR(*y, kGroundY, 0.06f);
        ++checked;
    }
    // The filter could match nothing and the loop would then pass without testing anything, so a
    // minimum number of checked places is required.
    EXPECT_GE(checked, 12);
}

TEST_F(WorldSceneTest, EveryFloorIsWhereThePlanSaysAndTheFallResetPointIsFreeAboveTheGround) {
    int checked = 0;
    for (const Place& p : worldPlan().places) {
        if (p.kind != PlaceKind::Walkable) continue;
        SCOPED_TRACE(std::string(p.name));
        // The ray starts 1.5 m above the place, not high in the sky. Storeys are 3.6 m apart, so
        // the start lies under the next floor and the ray meets this one.
        const auto y = surfaceBelow(p.positionWS + glm::vec3(0, 1.5f, 0));
        ASSERT_TRUE(y.has_value());
        EXPECT_NEAR(*y, p.positionWS.y, 0.06f);
        ++checked;
    }
    EXPECT_GE(checked, 8);
    // A sweep over the whole central area: no holes in the ground anywhere, and where the
    // ground is open the fall guard's reset height (52) is just above it.
    int holes = 0, open = 0;
    // Samples are 20 m apart and begin 5 m inside the edge, so a hole smaller than the spacing can
    // lie between them.
    for (float x = kCentralArea.minX + 5; x < kCentralArea.maxX; x += 20.0f)
        for (float z = kCentralArea.minZ + 5; z < kCentralArea.maxZ; z += 20.0f) {
            // From y 120 the ray meets the topmost surface at this point, which may be a roof or a
            // deck as well as the ground.
            const auto y = surfaceBelow({x, 120.0f, z});
            // The missing hit is tested first, because the height may be read only when there is
            // one.
            if (!y || *y < kGroundY - 0.01f) {
                ++holes;
                continue;
            }
            // A surface within 10 cm of ground level counts as open ground. Roofs, decks and
            // platforms are higher and count as neither hole nor open.
            if (*y < kGroundY + 0.1f) {
                ++open;
                EXPECT_GT(kFallResetY, *y);
            }
        }
    EXPECT_EQ(holes, 0);
    // Each sample stands for 20 by 20 m, or 400 square metres, so 500 of them mean at least about
    // 0.2 square kilometres of open ground on which the reset height was really compared.
    EXPECT_GT(open, 500);
}

TEST_F(WorldSceneTest, StairsClimbInStepsOf30cmBetweenFloors) {
    // Flight 1 from the 1st to the 2nd floor at x 24, flight 2 from the 2nd to the 3rd at x 28.
    struct Flight {
        float x, baseY;
    };
    // Each flight has 12 steps of 0.3 m and so climbs 3.6 m. The second one therefore starts at
    // 53.6, where the first one ends.
    for (Flight f : {Flight{24.0f, kGroundY}, Flight{28.0f, kGroundY + 3.6f}}) {
        SCOPED_TRACE(f.x);
        for (int k = 0; k < 12; ++k) {
            // This is the middle of tread k, with treads 0.35 m deep from z 156.5: step 0 is
            // probed at 156.675 and step 11 at 160.525. The flight ends at 160.7, so the probe at
            // 161.2 further down stands on the next floor.
            const float z = 156.5f + 0.35f * k + 0.175f;
            // The ray starts just 10 cm above the expected tread, which keeps whatever is built
            // over the stairs out of its way. For step 0 of the first flight it starts at 50.4 and
            // expects 50.3.
            const auto y = surfaceBelow({f.x, f.baseY + 0.3f * (k + 1) + 0.1f, z});
            ASSERT_TRUE(y.has_value()) << k;
            EXPECT_NEAR(*y, f.baseY + 0.3f * (k + 1), 0.02f) << "step " << k;
        }
        // The top step is level with the next floor, which goes on beyond it.
        EXPECT_NEAR(*surfaceBelow({f.x, f.baseY + 3.7f, 161.2f}), f.baseY + 3.6f, 0.02f);
    }
    // The mission gates sit at the top of their flights, on the floor they name.
    EXPECT_NEAR(*surfaceBelow(find("StairsGate_Lv2")->transform().position()), 53.6f, 0.02f);
    // The third floor is two storeys of 3.6 m above the ground at 50, which gives 57.2; the second
    // is at 53.6.
    EXPECT_NEAR(*surfaceBelow(find("StairsGate_Lv3")->transform().position()), 57.2f, 0.02f);
    EXPECT_NEAR(*surfaceBelow(find("VerandaGate_Lv2")->transform().position()), 53.6f, 0.02f);
    EXPECT_NEAR(*surfaceBelow(find("VerandaGate_Lv3")->transform().position()), 57.2f, 0.02f);
}

TEST_F(WorldSceneTest, TheGateHouseRoofCanBeReachedByItsSteps) {
    const Place* roof = worldPlan().place("GateHouse_Roof");
    EXPECT_NEAR(*surfaceBelow(roof->positionWS + glm::vec3(0, 1, 0)), roof->positionWS.y, 0.02f);
    // Walking in from the east: every rise on the way up is at most one 0.3 m step.
    float last = kGroundY;
    // The walk goes towards smaller x in strides of 5 cm, and each height is compared with the one
    // before it, so the order of the samples matters. Two steps inside one stride would show as a
    // rise of 0.6 m and fail. Drops are not limited.
    for (float x = roof->positionWS.x + 7.0f; x > roof->positionWS.x; x -= 0.05f) {
        const float y = *surfaceBelow({x, 60.0f, roof->positionWS.z});
        EXPECT_LE(y - last, 0.31f) << x;
        last = y;
    }
    // A walk that stayed on flat ground would also pass the rise check, so the last sample has to
    // be at roof height.
    EXPECT_NEAR(last, roof->positionWS.y, 0.02f);
}

TEST_F(WorldSceneTest, HeightCourseStartsStandAbove52WithGroundLevelAround) {
    for (const CoursePlan& c : worldPlan().courses) {
        SCOPED_TRACE(std::string(c.key));
        const auto start = surfaceBelow(c.startWS + glm::vec3(0, 1, 0));
        ASSERT_TRUE(start.has_value());
        EXPECT_NEAR(*start, c.levelY, 0.06f);
        // Course objects are found by the course key plus a fixed ending, so renaming a key in the
        // plan renames these objects too.
        ASSERT_NE(find(std::string(c.key) + "_StartPoint"), nullptr);
        ASSERT_NE(find(std::string(c.key) + "_Entrance"), nullptr);
        auto* sign = find("Sign_" + std::string(c.key))->getComponent<WorldSign>();
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->textJa, c.nameJa);
        EXPECT_EQ(sign->textEn, c.nameEn);
        // Courses on the ground have no platform or ramp, so the remaining checks don't apply to
        // them.
        if (!c.elevated) continue;
        EXPECT_GT(*start, kHeightCourseY + 1.0f);
        // A car that drops off the platform where neither the ramp nor the course leaves it
        // lands below the ready-drop height.
        const glm::vec3 fwd{std::sin(glm::radians(c.rampYawDeg)), 0, std::cos(glm::radians(c.rampYawDeg))};
        // A yaw becomes the direction (sin, 0, cos), so 0 faces +z and 90 faces +x. The ramp's
        // direction points uphill to the platform, which puts the ramp itself on the opposite
        // side; that is why it is negated below.
        const glm::vec3 exit{std::sin(glm::radians(c.startYawDeg)), 0, std::cos(glm::radians(c.startYawDeg))};
        for (int k = 0; k < 4; ++k) {
            const float a = glm::radians(90.0f * static_cast<float>(k));
            const glm::vec3 dir{std::sin(a), 0, std::cos(a)};
            // A dot product of 0.7 is an angle of about 45 degrees. With the ramp or exit along an
            // axis one side is skipped for it; at exactly 45 degrees the product is 0.707 and both
            // neighbouring sides are skipped.
            if (glm::dot(dir, -fwd) > 0.7f || glm::dot(dir, exit) > 0.7f) continue;
            // The probe is 12 m out from the start point and begins 30 m above it, so it falls
            // past the platform's edge onto whatever lies beside it.
            const auto beside = surfaceBelow(c.startWS + dir * 12.0f + glm::vec3(0, 30, 0));
            ASSERT_TRUE(beside.has_value());
            EXPECT_LT(*beside, kReadyDropY) << k;
        }
        // The ramp climbs from the ground to the platform without a step.
        float last = kGroundY;
        // The samples run uphill from 40 m to 8.5 m before the start point, each compared with the
        // one before and the first with ground level. A rise of 0.2 m per half metre is allowed, a
        // slope of 40 percent; a sudden ledge higher than that fails.
        for (float d = 40.0f; d > 8.0f; d -= 0.5f) {
            const auto y = surfaceBelow(c.startWS - fwd * d + glm::vec3(0, 20, 0));
            ASSERT_TRUE(y.has_value());
            EXPECT_LE(*y - last, 0.2f) << d;
            last = *y;
        }
        // This shows that the samples really climbed to the platform, since a flat line of ground
        // would pass the loop as well.
        EXPECT_NEAR(last, c.levelY, 0.1f);
    }
    const CoursePlan* cst = worldPlan().course("CstCanyon");
    engine::GameObject* dbg = find("CstCanyon_DebugStartPoint");
    ASSERT_NE(dbg, nullptr);
    // The yaw is compared as a plain number here, so the same heading written as 300 would fail.
    EXPECT_NEAR(dbg->transform().yawDeg(), -60.0f, 1e-3f);
    EXPECT_NEAR(*surfaceBelow(*cst->debugStartWS + glm::vec3(0, 1, 0)), cst->levelY, 0.06f);
}

TEST_F(WorldSceneTest, TheSpeedStraightIsFlatGroundOverItsWholeKilometre) {
    const SpeedStraightPlan& s = worldPlan().speedStraight;
    const glm::vec3 dir = glm::normalize(s.endWS - s.startWS);
    for (float d = 0.0f; d <= s.lengthM(); d += 25.0f)
        for (float lateral : {-s.widthM * 0.5f, 0.0f, s.widthM * 0.5f}) {
            // The sideways offset is along world z, which is across the straight as long as it
            // runs along x. A straight laid in another direction would need an offset at right
            // angles to dir.
            const glm::vec3 p = s.startWS + dir * d + glm::vec3(0, 0, lateral);
            const auto y = surfaceBelow({p.x, 60.0f, p.z});
            ASSERT_TRUE(y.has_value()) << d;
            EXPECT_NEAR(*y, kGroundY, 0.01f) << d;
        }
}

TEST_F(WorldSceneTest, TheOverpassDeckCarriesItsFiveGatesFromEndToEnd) {
    const OverpassPlan& o = worldPlan().overpass;
    engine::GameObject* gates = find("OverPass_Gates");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        engine::GameObject* g = gates->findChild("Gate" + std::to_string(i));
        ASSERT_NE(g, nullptr);
        ASSERT_NE(g->getComponent<engine::Collider>(), nullptr);
        EXPECT_TRUE(g->getComponent<engine::Collider>()->isTrigger);
        // The ray comes down at the gate's x but on the deck's centre line, from above the deck,
        // so it meets the roadway and not the ground below.
        const auto y = surfaceBelow({o.gatesWS[i].x, 70.0f, o.z});
        ASSERT_TRUE(y.has_value());
        // The roadway may lie from 0.2 m below to 0.3 m above the gate's planned height.
        EXPECT_NEAR(*y, o.gatesWS[i].y + 0.05f, 0.25f);
    }
    // There is room under the deck for the road that passes beneath.
    const auto under = surfaceBelow({120.0f, o.deckY - 1.5f, o.z});
    ASSERT_TRUE(under.has_value());
    // The ray began 1.5 m below the deck's level, so reaching the ground at once means that
    // nothing solid hangs in the space beneath.
    EXPECT_NEAR(*under, kGroundY, 0.01f);
}

TEST_F(WorldSceneTest, SceneryTilesAndTheSeaStartHiddenOutsideTheCentralArea) {
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        engine::GameObject* t = find("Terrain_" + std::to_string(i));
        ASSERT_NE(t, nullptr);
        // The tile is inactive yet was found by name above, so the search has to cover inactive
        // objects too.
        EXPECT_FALSE(t->activeSelf());
        auto* r = t->getComponent<engine::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        const engine::MeshData* m = s_engine->meshes().get(r->mesh);
        ASSERT_NE(m, nullptr);
        // Mesh bounds are local, and adding the position alone turns them into world bounds. That
        // holds while the tiles are neither rotated nor scaled.
        const glm::vec3 lo = m->boundsMin + t->transform().position(),
                        hi = m->boundsMax + t->transform().position();
        // Two rectangles overlap when they do so in both x and z. The central area is shrunk by
        // half a metre on each side, so tiles that merely touch its border don't count.
        const bool overlaps = lo.x < kCentralArea.maxX - 0.5f && hi.x > kCentralArea.minX + 0.5f &&
                              lo.z < kCentralArea.maxZ - 0.5f && hi.z > kCentralArea.minZ + 0.5f;
        EXPECT_FALSE(overlaps);
    }
    engine::GameObject* sea = find("Sea");
    EXPECT_FALSE(sea->activeSelf());
    const engine::MeshData* m = s_engine->meshes().get(sea->getComponent<engine::MeshRenderer>()->mesh);
    // The largest z of the sea is still below the line at which it is shown, so the whole surface
    // lies beyond that line.
    EXPECT_LT(m->boundsMax.z + sea->transform().position().z, kSeaShowZ);
}

TEST_F(WorldSceneTest, TheSchoolMeshesStayWithin80mOfItsReferencePoint) {
    const glm::vec3 base = find("SchoolBuilding_Base")->transform().position();
    for (const char* name :
         {"SchoolBuilding_Shell", "SchoolBuilding_Parts", "SchoolYard_Paving", "GateHouse_Body"}) {
        SCOPED_TRACE(name);
        engine::GameObject* go = find(name);
        ASSERT_NE(go, nullptr);
        const engine::MeshData* m = s_engine->meshes().get(go->getComponent<engine::MeshRenderer>()->mesh);
        ASSERT_NE(m, nullptr);
        float farthest = 0.0f;
        for (const glm::vec3& v : m->positions) {
            const glm::vec3 p = go->transform().position() + v;
            // Distance is measured on the ground plane, so height plays no part. Checking corners
            // is enough, because no point of a triangle is farther from the base than its farthest
            // corner.
            farthest = std::max(farthest, glm::length(glm::vec2(p.x - base.x, p.z - base.z)));
        }
        EXPECT_LT(farthest, kSchoolPeopleRadiusM);
    }
}

// Two faces in one plane, facing the same way and overlapping, flicker against each other in
// the depth buffer. A face's centroid lying strictly inside another coplanar face is that case
// (the two triangles of one rectangle never contain each other's centroid).
int coplanarOverlaps(const engine::MeshData& m) {
    // Besides its corners a triangle keeps its plane: n is the unit normal and d the plane's
    // distance from the origin along it. Two triangles share a plane and a facing when both values
    // agree.
    struct Tri {
        glm::vec3 a, b, c, n;
        float d;
    };
    std::vector<Tri> tris;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Tri t{m.positions[m.indices[i]], m.positions[m.indices[i + 1]], m.positions[m.indices[i + 2]], {}, 0};
        const glm::vec3 cross = glm::cross(t.b - t.a, t.c - t.a);
        // A triangle without area has no direction, and normalizing its zero vector would give
        // invalid numbers, so it is dropped.
        if (glm::length(cross) < 1e-6f) continue;
        t.n = glm::normalize(cross);
        t.d = glm::dot(t.n, t.a);
        tris.push_back(t);
    }
    const auto inside = [](const Tri& t, glm::vec3 p) {
        // The point must lie at least 1 mm inside each edge. The product below equals edge length
        // times distance from the edge, hence the scaled margin: for a 2 m edge and a point 0.5 mm
        // inside, 0.001 is less than 0.002 and the point counts as outside.
        const float margin = 1e-3f;
        for (const auto& [u, v] : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}})
            if (glm::dot(glm::cross(v - u, p - u), t.n) < margin * glm::length(v - u)) return false;
        return true;
    };
    int overlaps = 0;
    // Both orders of a pair are tried, because a large face can contain the centre of a small one
    // without the reverse being true. A pair may thus count twice, which doesn't matter to a
    // caller that expects zero. The work grows with the square of the triangle count.
    for (const Tri& t : tris)
        for (const Tri& o : tris)
            if (&t != &o && glm::dot(t.n, o.n) > 0.9999f && std::abs(t.d - o.d) < 1e-4f &&
                inside(o, (t.a + t.b + t.c) / 3.0f))
                ++overlaps;
    return overlaps;
}

TEST_F(WorldSceneTest, TheGateHouseHasNoFacesFightingInOnePlane) {
    const engine::GameObject* house = find("GateHouse_Body");
    ASSERT_NE(house, nullptr);
    const engine::MeshData* m = s_engine->meshes().get(house->getComponent<engine::MeshRenderer>()->mesh);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(coplanarOverlaps(*m), 0) << "the roof slab and the walls' top share a plane";
}

TEST_F(WorldSceneTest, TheGroundsDrawInFewMeshes) {
    int renderers = 0;
    for (const auto& go : scene().objects())
        if (go->getComponent<engine::MeshRenderer>()) ++renderers;
    // Areas are merged (one track mesh per course); what is left are movable leaves, plants,
    // signs, markers and tiles.
    EXPECT_LT(renderers, 90);
}

// This test needs its own engine, because the shared one of the fixture has physics.
TEST(WorldSceneWithoutPhysicsTest, BuildsVisualsAndSaysOnceThatCollidersAreSkipped) {
    engine::Engine e;
    e.registerScene("World", [](engine::Scene& scene) { buildSchoolGrounds(scene); });
    engine::ScopedLogCapture log;
    ASSERT_TRUE(e.loadSceneNow("World"));
    EXPECT_TRUE(log.sink.errors().empty());
    // Many objects ask for colliders, but the message has to appear once for the whole build, not
    // once for each of them.
    EXPECT_EQ(log.sink.count("no physics system"), 1);
    ASSERT_NE(e.activeScene()->find("Reception_Trigger"), nullptr);
    // The trigger's object exists but no collider does, so code that looks objects up by name
    // still works without physics.
    EXPECT_EQ(e.activeScene()->findObjectOfType<engine::Collider>(true), nullptr);
    EXPECT_NE(e.activeScene()->find("SchoolBuilding_Shell")->getComponent<engine::MeshRenderer>(), nullptr);
}


TEST_F(WorldSceneTest, RoadCourseVolumesFollowTheRoadNotItsBoundingBox) {
    // The point is turned into the piece's own frame before it is compared with half the box size,
    // because pieces are rotated along the road. A piece without a collider, or with a solid one,
    // contains nothing.
    auto inside = [](engine::GameObject& piece, glm::vec3 p) {
        const engine::Collider* c = piece.getComponent<engine::Collider>();
        const glm::vec3 local = glm::inverse(piece.transform().rotation()) * (p - piece.transform().position());
        return c && c->isTrigger && glm::all(glm::lessThanEqual(glm::abs(local), c->size * 0.5f));
    };
    for (std::string_view key : {"Crank", "Curves"}) {
        SCOPED_TRACE(std::string(key));
        const CourseRoadPlan& r = *worldPlan().courseRoad(key);
        engine::GameObject* road = find(std::string(key) + "_Road");
        ASSERT_NE(road, nullptr);
        // The road is the union of its pieces, so being inside one of them is enough.
        auto onRoad = [&](glm::vec3 p) {
            for (engine::Transform* t : road->transform().children())
                if (inside(t->gameObject(), p)) return true;
            return false;
        };
        for (std::size_t i = 0; i + 1 < r.centreWS.size(); ++i) {
            const glm::vec3 a = r.centreWS[i], b = r.centreWS[i + 1];
            // The cross product of up and the road's direction is a level vector at right angles
            // to it; for a road along +z it is +x. The two points must differ, or there is no
            // direction to normalize.
            const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), b - a));
            // Steps of a quarter are exact in floating point, so t reaches 1 and both ends are
            // tested. Bends are thereby checked from both segments that meet there.
            for (float t = 0.0f; t <= 1.0f; t += 0.25f) {
                const glm::vec3 p = glm::mix(a, b, t) + glm::vec3(0, 1, 0);
                EXPECT_TRUE(onRoad(p)) << i << " " << t;
                const auto y = surfaceBelow(p + glm::vec3(0, 5, 0));
                ASSERT_TRUE(y.has_value());
                EXPECT_NEAR(*y, kGroundY, 0.15f);
            }
            // Past the edge line, away from the bends, the car is off the road.
            if (glm::length(b - a) > 10.0f) {
                // Both sides are probed at the middle of a long segment, half the road's width
                // from its centre line. A volume as wide as the road would reach that point, so
                // the volumes have to be narrower. Short segments are left out, as a neighbouring
                // piece may cover the spot.
                for (float s : {-1.0f, 1.0f}) {
                    EXPECT_FALSE(onRoad(glm::mix(a, b, 0.5f) + glm::vec3(0, 1, 0) + side * (s * r.widthM * 0.5f)))
                        << i;
                }
            }
        }
        // The middle of the course's reservation is grass, not road.
        const AreaXZ& area = worldPlan().course(key)->area;
        // The area's centre is a 2D point, so its y holds the world z.
        EXPECT_FALSE(onRoad({area.centre().x + 3.0f, kGroundY + 1.0f, area.centre().y + 3.0f}));
        // Starter, checker, gates, warning sign and start point are where the checkers look.
        engine::GameObject* course = find("Course_" + std::string(key));
        // These parts must sit under the course's own object with its key in front, as in
        // Crank_Starter; finding them elsewhere in the scene is not enough.
        for (const char* part : {"_Starter", "_Checker", "_Gates", "_Sign_Mines", "_StartPoint", "_Entrance"})
            EXPECT_NE(course->findChild(std::string(key) + part), nullptr) << part;
        for (const CourseGatePlan& g : r.gates)
            EXPECT_NE(course->findChild(std::string(key) + "_Gates")->findChild(g.name), nullptr) << g.name;
    }
}

} // namespace
} // namespace Velmora::content::world
