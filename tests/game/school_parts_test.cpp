// The school's moving and mission parts in the built game scene: doors, entrances and exits
// opening for whoever may open them and completing their missions, a door that waits rather
// than shutting on someone, the mission gates, touch objects and plants, the culling of far
// scenery and the turbine.
#include "game_fixture.h"
#include "content/autoplay/school_routine.h"
#include "kit/rig/follow_camera.h"
#include "engine/render/mesh_renderer.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Controller_Door_00.h"
#include "game/world/Controller_Door_Exit_00.h"
#include "game/world/Controller_Entrance.h"
#include "game/world/Controller_Mission_Gate.h"
#include "game/world/Controller_Mission_School_Plant.h"
#include "game/world/Controller_Mission_StairsGates.h"
#include "game/world/Controller_WindGenerator.h"
#include "game/world/Manager_CullObjects.h"
#include "game/world/Manager_Mission.h"
#include "kit/autopilot/walk_pilot.h"
#include "kit/controls/touch_controls.h"
#include "kit/rig/player_rig.h"

namespace Velmora {
namespace {

// Puts the player into the built game scene and works the school's parts in three ways: by
// teleporting the body into a trigger volume, by steering it with the simulated pad stick, or by
// handing a made-up collider straight to a trigger handler. Results are read back from the mission
// manager, the poses of the door leaves, the list of played clips and the event log. enterGame()
// has to run first, because the other helpers look into the active scene or the player it holds.
// Waits are counted in frames at 60 a second, so frames(60) gives a door one second to move. The
// forecourt is the neutral place the player returns to between cases.
constexpr glm::vec3 kForecourt{0.0f, 50.06f, 140.0f};

class SchoolPartsTest : public testing::GameFixture {
protected:
    // With fresh false the saved data survives the new boot, which is how a test sees what a later
    // launch makes of missions already earned. The wipe comes before the scenes load, so they
    // start from empty data. Pointers into the earlier scene must be looked up again after this
    // call.
    void enterGame(bool fresh = true) {
        boot();
        if (fresh) deleteAllData();
        engine().loadSceneNow("Scene_Init");
        frames(2);
        engine().loadSceneNow("Scene_Game");
        frames(2);
        teleport(kForecourt);
    }
    engine::GameObject& body() { return *Scene_Game::Instance()->Player; }
    engine::GameObject* find(std::string_view name) { return engine().activeScene()->find(name); }
    // The three frames let the scene react to the new place, so a caller may check a touch mission
    // right after this returns. Doors need a longer wait, since their leaves take time to travel.
    void teleport(glm::vec3 feetWS) {
        body().getComponent<kit::PlayerRig>()->teleport(feetWS, 0.0f);
        frames(3);
    }
    bool done(const std::string& id) { return Manager_Mission::Instance()->CheckDoneMission(id); }
    // Counts over the whole list of played clips, not since the last call. A test that expects
    // silence after one beep therefore still expects 1.
    int plays(const std::string& clip) {
        int n = 0;
        for (const auto& p : audio().played()) n += p.clip == clip;
        return n;
    }
    // A body of the given kind standing at a place, for the handlers that only read its tag.
    engine::Collider& stranger(const std::string& tag, glm::vec3 atWS, glm::vec3 size = {0.6f, 1.8f, 0.6f}) {
        // The object stays in the active scene after the test step, and its position is the feet:
        // the box centre is raised by half the height, so a 1.8 m person has its centre at 0.9 m.
        engine::GameObject& go = engine().activeScene()->createObject("Stranger_" + tag);
        go.setTag(tag);
        go.transform().setPosition(atWS);
        return go.addComponent<engine::Collider>().setBox(size, {0, size.y * 0.5f, 0});
    }
    // Walks the route by the stick alone; false when the walker got stuck on the way.
    bool walk(const std::vector<glm::vec3>& route) {
        kit::WalkPilot pilot;
        pilot.setPath(route);
        auto& rig = *body().getComponent<kit::PlayerRig>();
        const float deadZone = engine().system<kit::TouchControls>()->padDeadZone;
        engine().input().setPadConnected(true);
        // The limit is 60 * 90 = 5400 frames, or 90 seconds of walking. Running into it leaves the
        // status at Walking, which the return below also reports as false, so false covers both a
        // stuck walker and one that ran out of time.
        for (int i = 0; i < 60 * 90 && pilot.status() == kit::WalkStatus::Walking; ++i) {
            kit::WalkPilot::holdPadStick(engine().input(), pilot.update(rig, 1.0f / 60.0f), deadZone);
            frames(1);
        }
        // The pad keeps its last deflection until it is set again. Without this centring the body
        // would walk on through the frames of the next step and spoil position checks.
        kit::WalkPilot::holdPadStick(engine().input(), {0, 0}, deadZone);
        frames(2);
        return pilot.status() == kit::WalkStatus::Arrived;
    }
};

// Whether a door's leaves stand where it shows: open (at their open pose) or shut.
bool leavesOpen(const engine::GameObject& door) {
    // Only the leaf DoorA is looked at, so the door needs a child of that name. Leaves of a
    // Door_Exit object swing, and count as open within 1 degree of 90; the others slide, and count
    // as open beyond 1.4 along x. False means "not fully open": a sliding leaf at 1.2 gives false
    // as well, so callers wait for the movement to end before asking.
    const engine::GameObject* a = door.findChild("DoorA");
    if (door.name().rfind("Door_Exit", 0) == 0) return std::abs(glm::degrees(glm::eulerAngles(a->transform().localRotation())).y - 90.0f) < 1.0f;
    return std::abs(a->transform().localPosition().x) > 1.4f;
}

TEST_F(SchoolPartsTest, EachDoorOpensForThePlayerCompletesItsMissionAndShutsBehind) {
    struct Case {
        const char* door;
        glm::vec3 feet; // inside its volume, clear of its leaves
        const char* mission;
    };
    // The feet heights choose the floor: 50.06, 53.6 and 57.2 are the three levels. The mission
    // ids all differ, so the check that a mission is still open before its door is tried cannot
    // fail because of an earlier row.
    const Case cases[] = {
        {"Entrance_A", {0, 50.06f, 150}, "0011"},          {"Entrance_B", {-20, 50.06f, 150}, "0002"},
        {"Door_Classroom1F", {-10, 50.06f, 154.5f}, "0003"}, {"Door_Classroom2F", {-10, 53.6f, 154.5f}, "0013"},
        {"Door_Exit_Lv2", {-28, 53.6f, 154}, "0009"},      {"Door_Exit_Lv3", {-28, 57.2f, 154}, "0010"},
    };
    enterGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.door);
        engine::GameObject& door = *find(c.door);
        ASSERT_FALSE(done(c.mission));
        teleport(c.feet);
        frames(60);
        EXPECT_TRUE(leavesOpen(door));
        EXPECT_TRUE(done(c.mission));
        teleport(kForecourt);
        // A second away from the door is part of the check: the leaves must have left their open
        // pose by then, not merely have been told to shut.
        frames(60);
        EXPECT_FALSE(leavesOpen(door));
    }
    // The event is counted after the whole tour, so a second report caused by any later door or by
    // the returns to the forecourt would show here.
    EXPECT_EQ(events->count("Done_Mission_0011"), 1);
}

// Every door, gate and touch object of the school is where a player on foot gets to it: one
// walk from the home spot (the one `--autoplay school` takes) earns them all, by the stick alone.
TEST_F(SchoolPartsTest, EveryMissionOfTheSchoolIsEarnedByWalkingThere) {
    // The legs are walked in one go, each starting where the one before ended. That is why a
    // failed walk is an ASSERT: the legs after it would start from the wrong place and their
    // failures would say nothing.
    enterGame();
    body().getComponent<kit::PlayerRig>()->teleport({0, 50.06f, 147}, 0); // the home spot
    frames(2);
    for (const content::autoplay::SchoolLeg& leg : content::autoplay::SchoolRoutine::everyMission()) {
        SCOPED_TRACE(leg.what);
        // A locked door stops the walk in front of it.
        ASSERT_EQ(walk(leg.route), !leg.lockedDoor) << "ended at " << body().transform().position().x << ", "
                                     << body().transform().position().y << ", " << body().transform().position().z;
        // Not arriving is expected here, but the walker could also have got stuck far away. Being
        // within 1.2 m of the door shows that it was the door that stopped it.
        if (leg.lockedDoor) {
            EXPECT_LT(glm::distance(body().transform().position(), *leg.lockedDoor), 1.2f);
        }
        for (const std::string& id : leg.earns) EXPECT_TRUE(done(id)) << id;
    }
}

// Walking along the corridor past the locked classroom is quiet; walking up to it beeps once
// and the leaf holds; stepping back and walking on along the corridor is quiet again.
TEST_F(SchoolPartsTest, TheLockedClassroomBeepsOnlyAtThePlayerWhoWalksUpToItAndBlocksTheWay) {
    enterGame();
    engine::GameObject& door = *find("Door_Classroom3F");
    ASSERT_FALSE(door.getComponent<Controller_Door_00>()->isEnable);
    // The handler is called directly with a person's tag, so the check does not depend on the
    // physics step noticing the new collider.
    door.getComponent<Controller_Door_00>()->onTriggerEnter(stranger("Emerald_School", {-10, 57.2f, 154.5f}));
    EXPECT_EQ(plays("se4"), 0) << "a person is not beeped at";

    teleport({-16, 57.2f, 154.5f});
    ASSERT_TRUE(walk({{-4, 57.2f, 154.5f}})) << "along the corridor, a little off its middle";
    EXPECT_EQ(plays("se4"), 0) << "walking past";

    // The first point is in front of the door and the second behind it, so the walk has to fail.
    // The two z limits below then show where it ended: past 155.0, so the player did come up to
    // the door, and short of 155.9, so the leaf held.
    ASSERT_FALSE(walk({{-10, 57.2f, 154.5f}, {-10, 57.2f, 158}})) << "walked through the locked door";
    EXPECT_EQ(plays("se4"), 1);
    EXPECT_FALSE(leavesOpen(door));
    EXPECT_LT(body().transform().position().z, 155.9f);
    EXPECT_GT(body().transform().position().z, 155.0f) << "walked up to the door";

    // The route steps back from the door, goes along to x -20 and then passes the door again on
    // the way to x -2. The count staying at 1 covers both the retreat and the second pass.
    ASSERT_TRUE(walk({{-10, 57.2f, 154}, {-20, 57.2f, 154}, {-2, 57.2f, 154}}));
    EXPECT_EQ(plays("se4"), 1) << "back down the corridor and past it again";
}

TEST_F(SchoolPartsTest, CarsOpenExitsAndEntrancesAndCompleteThemButNotClassroomsAndPeopleCompleteNothing) {
    enterGame();
    auto& entrance = *find("Entrance_B")->getComponent<Controller_Entrance>();
    // The person goes in first on purpose. The entrance is then already open when the car arrives,
    // so the mission must be earned by who enters and not by the change from shut to open.
    entrance.onTriggerEnter(stranger("Emerald_School", {-20, 50, 148}));
    EXPECT_TRUE(entrance.isOpened);
    EXPECT_FALSE(done("0002")) << "a person opens but completes nothing";

    engine::Collider& car = stranger("RCC_Player", {-20, 50, 146}, {1.8f, 1.4f, 4.4f});
    entrance.onTriggerEnter(car);
    EXPECT_TRUE(done("0002")) << "earned although the person holds it open";
    // The same car collider is handed to two more doors although it stands at Entrance_B. These
    // checks rest on the handler call alone, not on where the car is.
    auto& exit = *find("Door_Exit_Lv2")->getComponent<Controller_Door_Exit_00>();
    exit.onTriggerEnter(car);
    EXPECT_TRUE(exit.isOpened);
    EXPECT_TRUE(done("0009"));
    auto& classroom = *find("Door_Classroom1F")->getComponent<Controller_Door_00>();
    classroom.onTriggerEnter(car);
    EXPECT_FALSE(classroom.isOpened);
    EXPECT_FALSE(done("0003"));
}

// Whether the segment a→b passes through the axis-aligned box (slab test).
bool segmentCrossesBox(glm::vec3 a, glm::vec3 b, glm::vec3 lo, glm::vec3 hi) {
    // t0 and t1 bound the part of the segment, as fractions from a to b, that lies inside the
    // slabs handled so far. Each axis can only narrow it, and the segment misses the box once t0
    // passes t1. With t0 equal to t1 it just touches, which counts as crossing.
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        const float d = b[i] - a[i];
        // A segment parallel to this pair of faces has no crossing fraction, and dividing by d
        // would blow up. It either lies between the faces, so the axis sets no limit, or misses
        // the box altogether.
        if (std::abs(d) < 1e-6f) {
            if (a[i] < lo[i] || a[i] > hi[i]) return false;
            continue;
        }
        float n = (lo[i] - a[i]) / d, f = (hi[i] - a[i]) / d;
        // When the segment runs towards smaller values the far face is met first. From y 54 to
        // 51.5 against 52.95 to 53.2, n is 0.42 and f is 0.32, swapped to 0.32 to 0.42. If z runs
        // from 140 to 156 against 149.6 to 152, that axis gives 0.6 to 0.75; t0 = 0.6 is then past
        // t1 = 0.42, so the segment misses.
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    return true;
}

TEST_F(SchoolPartsTest, WalkingInThroughEntranceATheCanopyNeverHidesThePlayerFromTheCamera) {
    enterGame();
    const engine::GameObject& eye = *find("Main Camera");
    const glm::vec3 canopyLo{-3.5f, 52.95f, 149.6f}, canopyHi{3.5f, 53.2f, 152.0f};
    // The canopy spans z 149.6 to 152, so the first stop is beneath it and the other three are
    // beyond it, where the line from the camera behind could pass through it. The walks follow on
    // from each other, starting at the forecourt.
    for (float z : {151.0f, 153.0f, 154.5f, 156.0f}) {
        SCOPED_TRACE(z);
        ASSERT_TRUE(walk({{0, 50, z}}));
        frames(90); // the camera eases back out once the player stands still
        const glm::vec3 head = body().transform().position() + glm::vec3(0, 1.5f, 0);
        EXPECT_FALSE(segmentCrossesBox(eye.transform().position(), head, canopyLo, canopyHi))
            << "camera at y " << eye.transform().position().y << ", z " << eye.transform().position().z;
    }
}

TEST_F(SchoolPartsTest, TheFirstToLeaveShutsTheDoorButItWaitsForWhoeverStandsInTheDoorway) {
    enterGame();
    engine::GameObject& door = *find("Entrance_A");
    auto& entrance = *door.getComponent<Controller_Entrance>();
    engine::Collider& person = stranger("Emerald_School", {3, 50, 149});
    entrance.onTriggerEnter(person);
    frames(60);
    // The player has to be placed here while the leaves are still open, before the person leaves.
    // The order matters, since the exit below is what starts the door shutting.
    teleport({0, 50.06f, 152.15f}); // in the doorway, between the open leaves
    entrance.onTriggerExit(person);
    // This is read before any frame runs, so it shows the effect of the exit alone. The reopening
    // checked below comes from the frames that follow, with the player still in the doorway.
    EXPECT_FALSE(entrance.isOpened) << "no count of who is inside";
    frames(60);
    EXPECT_TRUE(leavesOpen(door)) << "it does not shut on the player";
    EXPECT_TRUE(entrance.isOpened) << "the player standing at it opens it again";
    teleport(kForecourt);
    frames(60);
    EXPECT_FALSE(leavesOpen(door));
}

TEST_F(SchoolPartsTest, ADoorShutByThePersonLeavingOpensAgainForThePlayerWalkingUpToIt) {
    enterGame();
    engine::GameObject& door = *find("Entrance_B");
    auto& entrance = *door.getComponent<Controller_Entrance>();
    engine::Collider& person = stranger("Emerald_School", {-17, 50, 149});
    entrance.onTriggerEnter(person);
    // z 149.0 is inside the volume but further from the leaves than the doorway spot at 152.15 in
    // the test above. Standing here must not hold the door open, otherwise the ASSERT that it has
    // shut fails and the walk proves nothing.
    teleport({-20, 50.06f, 149.0f}); // inside the volume while it is open: no new opening
    entrance.onTriggerExit(person);
    frames(60);
    ASSERT_FALSE(leavesOpen(door));
    engine().input().setPadConnected(true);
    // A negative LeftY is stick forward, which takes the player towards larger z. The 150 frames
    // are 2.5 seconds, enough to approach, have the door open again and get from z 149 past 153.
    engine().input().setPadAxis(engine::PadAxis::LeftY, -0.8f);
    frames(150);
    engine().input().setPadAxis(engine::PadAxis::LeftY, 0.0f);
    EXPECT_GT(body().transform().position().z, 153.0f) << "walked through";
}

TEST_F(SchoolPartsTest, GatesAndTouchObjectsCompleteTheirMissionOnFootOrByCarAndLeave) {
    struct Names {
        const char* name;
        const char* id;
    };
    // These cases fix the rule at its edges: a name holding both Lv2 and Lv3 gets the Lv2 id, and
    // a name with neither gets an empty id.
    for (const Names& n : {Names{"StairsGate_Lv2", "0004"}, {"Veranda_Lv3", "0005"}, {"Lv2_Lv3", "0004"}, {"Stairs", ""}})
        EXPECT_EQ(MissionIdByFloor(n.name, "0004", "0005"), n.id) << n.name;

    enterGame();
    find("StairsGate_Lv3")->getComponent<Controller_Mission_StairsGates>()->onTriggerEnter(
        stranger("RCC_Player", {28, 57.2f, 161.6f}));
    frames(1);
    EXPECT_TRUE(done("0005"));
    // The gate object itself is gone one frame after its mission is done, so a pointer to it must
    // not be kept across that frame. It is looked up by name again here.
    EXPECT_EQ(find("StairsGate_Lv3"), nullptr) << "gone once done";

    struct Touch {
        const char* owner;
        glm::vec3 feet;
        const char* id;
    };
    const Touch touches[] = {{"Board_Manual", {-5, 50.06f, 144}, "0018"},
                             {"Board_Map", {5, 50.06f, 144}, "0019"},
                             {"GateHouse", {14, 53.06f, 101}, "0020"},
                             {"VerandaGate_Lv2", {-32.5f, 53.6f, 157}, "0009"}};
    for (const Touch& t : touches) {
        SCOPED_TRACE(t.owner);
        teleport(t.feet);
        frames(2);
        EXPECT_TRUE(done(t.id));
        teleport(kForecourt);
    }

    // A later scene start finds them done and removes them at once.
    enterGame(false);
    frames(1);
    EXPECT_EQ(find("StairsGate_Lv3"), nullptr);
    // For the board it is the TouchTrigger child that goes while the board stays, unlike the
    // stairs gate, which disappears whole.
    EXPECT_EQ(find("Board_Map")->findChild("TouchTrigger"), nullptr);
    // Mission 0004 was not earned in this test, so this gate must still stand. It shows that the
    // removal depends on the finished mission and does not sweep away all gates.
    EXPECT_NE(find("StairsGate_Lv2"), nullptr);
}

TEST_F(SchoolPartsTest, OnePlantTouchedOnFootSwitchesEveryPlantOffForGood) {
    enterGame();
    std::vector<engine::GameObject*> plants = engine().activeScene()->findWithTag("School_Plants");
    ASSERT_EQ(plants.size(), 6u);
    auto& first = *plants[0]->getComponent<Controller_Mission_School_Plant>();
    first.onTriggerEnter(stranger("RCC_Player", plants[0]->transform().position()));
    EXPECT_FALSE(done("0006")) << "a car does not touch plants";

    // The plant gives x and z, but the height is the floor's, so the player stands on foot 1.2 m
    // in front of it. Plant 3 is touched while the loop below checks all six, which shows that the
    // one touched switches off the others too.
    const glm::vec3 p = plants[3]->transform().position();
    teleport({p.x, 50.06f, p.z - 1.2f});
    EXPECT_TRUE(done("0006"));
    for (engine::GameObject* plant : plants) {
        auto* trigger = plant->getComponent<Controller_Mission_School_Plant>();
        EXPECT_FALSE(trigger->enabled());
        EXPECT_FALSE(trigger->Trigger->enabled());
    }
    EXPECT_EQ(events->count("Done_Mission_0006"), 1);

    enterGame(false);
    // The plants are searched for afresh because the pointers gathered above belong to the scene
    // that was replaced.
    for (engine::GameObject* plant : engine().activeScene()->findWithTag("School_Plants"))
        EXPECT_FALSE(plant->getComponent<Controller_Mission_School_Plant>()->Trigger->enabled());
}

TEST_F(SchoolPartsTest, CullingFollowsTheCameraByTheStrictBoundsAndStandsStillWhilePaused) {
    using C = Manager_CullObjects;
    struct Tiles {
        float x, z;
        std::array<bool, 8> shown;
    };
    // The first two rows differ by one metre in x: at -331 tiles 0, 1 and 3 are wanted, at exactly
    // -330 only tile 1 is. The limit itself therefore counts as outside. The last row, at the
    // origin, wants no tile.
    const Tiles tiles[] = {{-331, 216, {true, true, false, true, false, false, false, false}},
                           {-330, 216, {false, true, false, false, false, false, false, false}},
                           {331, -271, {false, false, false, false, true, false, true, true}},
                           {0, 0, {}}};
    for (const Tiles& t : tiles) EXPECT_EQ(C::TerrainsWanted(t.x, t.z), t.shown) << t.x << ", " << t.z;
    // Being past either limit is enough: x 71 wants the sea at z 0, and z -250.5 wants it at x 70.
    // Exactly on both limits, 70 and -250, it is not wanted.
    EXPECT_TRUE(C::SeaWanted(71, 0));
    EXPECT_FALSE(C::SeaWanted(70, -250));
    EXPECT_TRUE(C::SeaWanted(70, -250.5f));

    enterGame();
    C& cull = *C::Instance();
    engine::GameObject& eye = engine().activeScene()->createObject("TestEye");
    // A bare object takes the camera's place, so nothing but this test moves the viewpoint and
    // distances such as 90 and 90.5 m are exact when the culling reads them.
    cull.MainCamera = &eye;
    const glm::vec3 base = cull.SchoolBuilding_Base->transform().position();
    eye.transform().setPosition(base + glm::vec3(0, 0, -90.0f));
    frames(1);
    EXPECT_TRUE(find("SchoolBuilding_Parts")->activeSelf()) << "exactly 90 m keeps them";
    eye.transform().setPosition(base + glm::vec3(0, 0, -90.5f));
    frames(1);
    EXPECT_FALSE(find("SchoolBuilding_Parts")->activeSelf());

    // The eye moves while paused, so the sea must keep its hidden state although the new place
    // wants it. One frame after the pause ends the same position takes effect, with tile 0 shown
    // and tile 2 hidden as in the first row of the table.
    Manager_Game::Instance()->isPause = true;
    eye.transform().setPosition({-400, 80, 300});
    frames(1);
    EXPECT_FALSE(cull.AQUAS_Sea->activeSelf());
    Manager_Game::Instance()->isPause = false;
    frames(1);
    EXPECT_TRUE(cull.AQUAS_Sea->activeSelf());
    EXPECT_TRUE(cull.Terrains[0]->activeSelf());
    EXPECT_FALSE(cull.Terrains[2]->activeSelf());
}

TEST_F(SchoolPartsTest, TheTurbineTurnsAFixedStepEachFrame) {
    enterGame();
    engine::GameObject& rotor = *Controller_WindGenerator::Instance()->Turbine;
    const glm::quat before = rotor.transform().localRotation();
    frames(10);
    // Multiplying by the inverse of the earlier rotation on the left gives the turn in the rotor's
    // own frame, so the axis read below is its own and not the world's. Ten frames making 16
    // degrees means 1.6 a frame. The axis is compared without its sign, so the direction of
    // turning is left open.
    const glm::quat step = glm::inverse(before) * rotor.transform().localRotation();
    EXPECT_NEAR(glm::degrees(glm::angle(step)), 16.0f, 0.05f);
    EXPECT_NEAR(std::abs(glm::axis(step).y), 1.0f, 1e-3f) << "about its own vertical axis";
}

// Back to a wall upstairs, the camera pulls in to inside the player's head: the player's model
// is not drawn then (no view of its inside), and is again a step into the open.
TEST_F(SchoolPartsTest, AgainstAWallUpstairsTheCameraNeverLooksOutOfThePlayersHead) {
    enterGame();
    engine::GameObject& eye = *find("Main Camera");
    auto& follow = *eye.getComponent<kit::FollowCamera>();
    const engine::MeshRenderer& model = *body().getComponentInChildren<engine::MeshRenderer>();
    // Snapping the camera puts it at its final place at once, so the distance returned, from the
    // eye to a point 1.5 m above the feet, is not one caught halfway through easing.
    const auto standAt = [&](glm::vec3 feetWS, float yawDeg) {
        body().getComponent<kit::PlayerRig>()->teleport(feetWS, yawDeg);
        follow.setYawDeg(yawDeg);
        follow.snap();
        frames(3);
        return glm::distance(eye.transform().position(), body().transform().position() + glm::vec3(0, 1.5f, 0));
    };
    const float floor2 = kForecourt.y + 3.61f;
    // The two distances are ASSERTs because the model checks mean nothing unless the camera really
    // is close, under 0.6 m, or clear, over 2 m. The exact distance at which the model is switched
    // off lies between them and is not fixed here.
    ASSERT_LT(standAt({20, floor2, 167}, 180), 0.6f) << "the wall behind pulls the camera in";
    EXPECT_FALSE(model.enabled());
    ASSERT_GT(standAt({26, floor2, 164.5f}, 180), 2.0f);
    EXPECT_TRUE(model.enabled());
}

} // namespace
} // namespace Velmora
