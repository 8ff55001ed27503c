// The on-foot character in a running engine: stairs and walkable slopes are climbed, walls
// and steep slopes are not, jumps land, nothing but its controls moves it, and the follow
// camera never looks through a wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "kit/rig/follow_camera.h"
#include "kit/rig/player_rig.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

GameObject& addBox(Scene& s, const char* name, glm::vec3 centre, glm::vec3 size,
                   glm::quat rot = glm::quat(1, 0, 0, 0)) {
    GameObject& go = s.createObject(name);
    go.transform().setPosition(centre);
    go.transform().setRotation(rot);
    go.addComponent<Collider>().setBox(size);
    return go;
}

// Flat ground with its top at y = 0, the player standing at the origin facing +z, and
// whatever the case adds in front of it.
class RigTest : public ::testing::Test {
protected:
    RigTest() { engine.addSystem(std::make_unique<PhysicsSystem>()); }

    void build(const std::function<void(Scene&)>& extra) {
        engine.registerScene("Yard", [extra](Scene& s) {
            addBox(s, "ground", {0, -0.5f, 0}, {200, 1, 200});
            GameObject& p = s.createObject("player");
            p.setTag("Player");
            p.addComponent<kit::PlayerRig>();
            extra(s);
        });
        ASSERT_TRUE(engine.loadSceneNow("Yard"));
        player = engine.find("player");
        rig = player->getComponent<kit::PlayerRig>();
    }
    // Runs with the stick held; returns the highest the feet got.
    float hold(glm::vec2 stick, float seconds, bool run = false, bool jumpEachFrame = false) {
        float top = player->transform().position().y;
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            rig->setControls({stick, run, jumpEachFrame});
            engine.tick(kFrame);
            top = std::max(top, player->transform().position().y);
        }
        return top;
    }
    glm::vec3 feet() const { return player->transform().position(); }

    Engine engine;
    GameObject* player = nullptr;
    kit::PlayerRig* rig = nullptr;
};

TEST_F(RigTest, StandsOnTheGroundAndWalksRelativeToTheViewYaw) {
    build([](Scene&) {});
    hold({0, 0}, 0.5f);
    EXPECT_TRUE(rig->isGrounded());
    EXPECT_NEAR(feet().y, 0.0f, 0.03f);
    rig->setViewYawDeg(90.0f); // the view faces +x: forward on the stick goes +x
    hold({0, 1}, 1.0f);
    EXPECT_NEAR(feet().x, rig->walkSpeedMs, 0.1f);
    EXPECT_NEAR(feet().z, 0.0f, 0.01f);
    EXPECT_NEAR(player->transform().yawDeg(), 90.0f, 1.0f); // turned to face the way it walks
    const float x = feet().x;
    hold({1, 0}, 1.0f, true); // stick right = -z when facing +x; running
    EXPECT_NEAR(feet().z, -rig->runSpeedMs, 0.15f);
    EXPECT_NEAR(feet().x, x, 0.01f);
}

TEST_F(RigTest, ClimbsAFlightOfThirtyCentimetreStairs) {
    build([](Scene& s) {
        for (int i = 0; i < 8; ++i) {
            const float h = 0.3f * static_cast<float>(i + 1);
            addBox(s, "step", {0, 0.5f * h, 2.0f + 0.4f * static_cast<float>(i) + 0.2f}, {3, h, 0.4f});
        }
        addBox(s, "landing", {0, 1.2f, 7.2f}, {3, 2.4f, 4.0f}); // top at 2.4, from z = 5.2
    });
    hold({0, 1}, 3.0f);
    EXPECT_GT(feet().z, 6.0f);
    EXPECT_NEAR(feet().y, 2.4f, 0.03f);
    EXPECT_TRUE(rig->isGrounded());
    // And back down without taking off on every step.
    rig->setViewYawDeg(180.0f);
    int airborneSteps = 0;
    for (int i = 0; i < 240; ++i) {
        rig->setControls({{0, 1}, false, false});
        engine.tick(kFrame);
        airborneSteps += rig->isGrounded() ? 0 : 1;
    }
    EXPECT_LT(feet().z, 1.0f);
    EXPECT_NEAR(feet().y, 0.0f, 0.03f);
    EXPECT_EQ(airborneSteps, 0);
}

TEST_F(RigTest, WalksAcrossTriangleMeshGroundWithoutCatchingOnSeams) {
    // Roads are built as meshes: a 1 m grid with a 10 degree ramp in the middle of it.
    MeshData grid;
    const int n = 20;
    auto heightAt = [](float z) {
        return std::clamp((z - 4.0f) * std::tan(glm::radians(10.0f)), 0.0f, 1.0f);
    };
    for (int zi = 0; zi <= n; ++zi)
        for (int xi = 0; xi <= n; ++xi) {
            const float x = static_cast<float>(xi) - 10.0f;
            const float z = static_cast<float>(zi) - 2.0f;
            grid.positions.push_back({x, 0.05f + heightAt(z), z});
        }
    for (int zi = 0; zi < n; ++zi)
        for (int xi = 0; xi < n; ++xi) {
            const auto i = static_cast<std::uint32_t>(zi * (n + 1) + xi);
            const auto w = static_cast<std::uint32_t>(n + 1);
            grid.indices.insert(grid.indices.end(), {i, i + w, i + 1, i + 1, i + w, i + w + 1});
        }
    const MeshId road = engine.meshes().add(grid, "road");
    build([road](Scene& s) {
        GameObject& r = s.createObject("road");
        r.addComponent<Collider>().setMesh(road);
    });
    hold({0, 1}, 2.5f, true);
    EXPECT_GT(feet().z, 13.0f); // 6 m/s for 2.5 s, minus what the ramp costs: never stuck
    EXPECT_NEAR(feet().x, 0.0f, 0.01f);
    EXPECT_NEAR(feet().y, 1.05f, 0.03f);
    EXPECT_TRUE(rig->isGrounded());
}

TEST_F(RigTest, CannotWalkOrJumpOntoAOneMetreWall) {
    build([](Scene& s) { addBox(s, "wall", {0, 0.5f, 3.25f}, {6, 1, 0.5f}); });
    const float top = hold({0, 1}, 4.0f, true, true);
    EXPECT_LT(top, 1.0f);
    EXPECT_LT(feet().z, 3.0f - rig->radiusM + 0.02f);
    EXPECT_GT(feet().z, 2.3f); // it got to the wall
}

TEST_F(RigTest, WalksThroughADoorwayLowerThanItsHeadPlusAStep) {
    // A 2.1 m doorway in a 0.2 m wall: the step lift would put the head into the lintel.
    build([](Scene& s) {
        addBox(s, "wall_left", {-1.5f, 1.5f, 3.0f}, {2.0f, 3.0f, 0.2f});
        addBox(s, "wall_right", {1.5f, 1.5f, 3.0f}, {2.0f, 3.0f, 0.2f});
        addBox(s, "lintel", {0, 2.55f, 3.0f}, {1.0f, 0.9f, 0.2f});
    });
    hold({0, 1}, 3.0f);
    EXPECT_GT(feet().z, 4.0f) << "walked through";
    EXPECT_NEAR(feet().y, 0.0f, 0.02f);
}

TEST_F(RigTest, JumpLeavesTheGroundAndLandsAgain) {
    build([](Scene&) {});
    hold({0, 0}, 0.2f);
    ASSERT_TRUE(rig->isGrounded());
    rig->requestJump();
    engine.tick(kFrame);
    EXPECT_FALSE(rig->isGrounded());
    const float top = hold({0, 0}, 1.5f);
    const float expected = rig->jumpSpeedMs * rig->jumpSpeedMs / (2.0f * 9.81f);
    EXPECT_NEAR(top, expected, 0.08f);
    EXPECT_TRUE(rig->isGrounded());
    EXPECT_NEAR(feet().y, 0.0f, 0.03f);
    // A jump asked for in the air is not saved up for the landing.
    rig->requestJump();
    engine.tick(kFrame);
    rig->requestJump();
    hold({0, 0}, 1.5f);
    EXPECT_TRUE(rig->isGrounded());
    EXPECT_NEAR(feet().y, 0.0f, 0.03f);
}

struct SlopeCase {
    float angleDeg;
    bool climbs;
};

class RigSlopeTest : public RigTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(RigSlopeTest, WalksUpWalkableSlopesOnly) {
    const SlopeCase c = GetParam();
    build([c](Scene& s) {
        const float a = glm::radians(c.angleDeg);
        const float len = 8.0f;
        const float thick = 0.4f;
        const float z0 = 2.0f; // the ramp's top surface meets the ground here
        const glm::vec3 centre(0, 0.5f * len * std::sin(a) - 0.5f * thick * std::cos(a),
                               z0 + 0.5f * thick * std::sin(a) + 0.5f * len * std::cos(a));
        addBox(s, "ramp", centre, {4, thick, len}, glm::angleAxis(-a, glm::vec3(1, 0, 0)));
    });
    const float top = hold({0, 1}, 5.0f);
    if (c.climbs)
        EXPECT_GT(top, 2.5f);
    else
        EXPECT_LT(top, rig->stepHeightM + 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Angles, RigSlopeTest,
                         ::testing::Values(SlopeCase{20.0f, true}, SlopeCase{40.0f, true},
                                           SlopeCase{60.0f, false}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.angleDeg));
                         });

TEST_F(RigTest, OtherBodiesDoNotPushItAndPlacingItStartsAFreshFall) {
    build([](Scene& s) {
        GameObject& ball = s.createObject("ball");
        ball.transform().setPosition({-6, 0.5f, 0});
        ball.addComponent<Collider>().setSphere(0.5f);
        ball.addComponent<RigidBody>().massKg = 500.0f;
    });
    hold({0, 0}, 0.2f);
    const glm::vec3 before = feet();
    engine.find("ball")->getComponent<RigidBody>()->setVelocity({12, 0, 0});
    hold({0, 0}, 2.0f);
    EXPECT_NEAR(glm::distance(feet(), before), 0.0f, 1e-4f);
    EXPECT_LT(engine.find("ball")->transform().position().x, 0.0f); // it bounced off

    // Game code puts the player up high (a fall guard): it falls from rest from there.
    player->transform().setPosition({20, 10, 0});
    engine.tick(kFrame);
    EXPECT_GT(feet().y, 9.99f);
    hold({0, 0}, 3.0f);
    EXPECT_NEAR(feet().x, 20.0f, 1e-4f);
    EXPECT_NEAR(feet().y, 0.0f, 0.03f);
    EXPECT_TRUE(rig->isGrounded());
}

TEST_F(RigTest, DisabledRigStandsStillAndTeleportPlacesItFacingTheYaw) {
    build([](Scene&) {});
    rig->setEnabled(false);
    hold({0, 1}, 1.0f);
    EXPECT_NEAR(feet().z, 0.0f, 1e-5f);
    rig->setEnabled(true);
    rig->teleport({5, 0, 5}, 90.0f);
    EXPECT_NEAR(player->transform().yawDeg(), 90.0f, 0.01f);
    hold({0, 0}, 0.5f);
    EXPECT_NEAR(feet().x, 5.0f, 1e-4f);
    EXPECT_NEAR(feet().z, 5.0f, 1e-4f);
    EXPECT_TRUE(rig->isGrounded());
}

TEST_F(RigTest, RigBodyFiresTriggers) {
    class Counter : public Component {
    public:
        int enters = 0;
        void onTriggerEnter(Collider& other) override { enters += other.gameObject().compareTag("Player"); }
    };
    build([](Scene& s) {
        GameObject& pad = s.createObject("pad");
        pad.transform().setPosition({0, 1, 3});
        pad.addComponent<Collider>().setBox({2, 2, 0.2f}).setTrigger(true);
        pad.addComponent<Counter>();
    });
    hold({0, 1}, 2.0f);
    EXPECT_GT(feet().z, 4.0f); // walked straight through: triggers are not solid
    EXPECT_EQ(engine.find("pad")->getComponent<Counter>()->enters, 1);
}

TEST_F(RigTest, FollowCameraStaysBehindAndPullsInFrontOfWalls) {
    build([](Scene& s) {
        GameObject& cam = s.createObject("camera");
        cam.addComponent<kit::FollowCamera>();
    });
    auto* cam = engine.find("camera")->getComponent<kit::FollowCamera>();
    cam->setTarget(player);
    cam->snap();
    hold({0, 0}, 0.1f);
    const glm::vec3 eye = engine.find("camera")->transform().position();
    const glm::vec3 pivot = feet() + glm::vec3(0, cam->pivotHeightM, 0);
    EXPECT_NEAR(glm::distance(eye, pivot), cam->distanceM, 1e-3f);
    EXPECT_LT(eye.z, feet().z); // behind a player facing +z
    EXPECT_GT(glm::dot(engine.find("camera")->transform().forward(), glm::normalize(pivot - eye)), 0.999f);

    // A wall right behind the player: the camera comes in front of it at once.
    GameObject& wall = engine.activeScene()->createObject("wall");
    wall.transform().setPosition({0, 2, -2});
    wall.addComponent<Collider>().setBox({10, 6, 0.2f});
    engine.tick(kFrame);
    EXPECT_GT(engine.find("camera")->transform().position().z, -1.9f);
    // Switched off it stays where it was.
    cam->setEnabled(false);
    const glm::vec3 parked = engine.find("camera")->transform().position();
    hold({0, 1}, 1.0f);
    EXPECT_EQ(engine.find("camera")->transform().position(), parked);
}

// Pulled in against a wall to inside the player's head, the camera stops drawing the player's
// model, and draws it again once it backs out, is switched off, or follows someone else.
TEST_F(RigTest, TheFollowCameraHidesTheTargetOnlyWhileInsideIt) {
    build([](Scene& s) { s.createObject("camera").addComponent<kit::FollowCamera>(); });
    auto* cam = engine.find("camera")->getComponent<kit::FollowCamera>();
    cam->hideTargetWithinM = 0.8f;
    GameObject& model = engine.activeScene()->createObject("model", player);
    auto& look = model.addComponent<MeshRenderer>();
    GameObject& hat = engine.activeScene()->createObject("hat", &model);
    auto& hatLook = hat.addComponent<MeshRenderer>();
    hatLook.setEnabled(false); // hidden by someone else: stays hidden throughout
    cam->setTarget(player);
    cam->snap();
    engine.tick(kFrame);
    EXPECT_TRUE(look.enabled());

    GameObject& wall = engine.activeScene()->createObject("wall");
    wall.transform().setPosition({0, 2, -0.6f});
    wall.addComponent<Collider>().setBox({10, 6, 0.2f});
    engine.tick(kFrame);
    const glm::vec3 pivot = feet() + glm::vec3(0, cam->pivotHeightM, 0);
    ASSERT_LT(glm::distance(engine.find("camera")->transform().position(), pivot), 0.8f);
    EXPECT_FALSE(look.enabled()) << "no view of the inside of the head";
    EXPECT_TRUE(cam->hidesTarget());

    wall.setActive(false);
    hold({0, 0}, 1.0f);
    EXPECT_TRUE(look.enabled()) << "backed out, the player is drawn again";
    EXPECT_FALSE(hatLook.enabled());

    wall.setActive(true);
    engine.tick(kFrame);
    ASSERT_FALSE(look.enabled());
    cam->setEnabled(false); // another camera takes over
    EXPECT_TRUE(look.enabled());
    cam->setEnabled(true);
    engine.tick(kFrame);
    ASSERT_FALSE(look.enabled());
    cam->setTarget(nullptr);
    EXPECT_TRUE(look.enabled());
    EXPECT_FALSE(hatLook.enabled());
}

// Someone of a see-through layer between the lens and the player does not pull the camera in:
// they are drawn faint while they stand in the way, and as they were once they leave it, or
// the camera stops following.
TEST_F(RigTest, TheFollowCameraSeesThroughPeopleInTheWay) {
    constexpr int kPeople = 2;
    const auto person = [](Scene& s, const char* name, glm::vec3 feet, float height) -> GameObject& {
        GameObject& p = s.createObject(name);
        p.setLayer(kPeople);
        p.transform().setPosition(feet);
        p.addComponent<Collider>().setCapsule(0.3f, height, {0, height * 0.5f, 0});
        p.addComponent<RigidBody>().setKinematic(true);
        s.createObject("look", &p).addComponent<MeshRenderer>();
        return p;
    };
    build([&](Scene& s) {
        person(s, "tall", {0, 0, -2.0f}, 1.7f);
        person(s, "child", {0.3f, 0, -1.0f}, 0.6f); // in front of the legs only
        person(s, "aside", {3.0f, 0, -2.0f}, 1.7f);
        s.createObject("camera").addComponent<kit::FollowCamera>();
    });
    auto* cam = engine.find("camera")->getComponent<kit::FollowCamera>();
    cam->obstacleMask = ~layerBit(kPeople);
    cam->seeThroughMask = layerBit(kPeople);
    GameObject& tall = *engine.find("tall");
    auto& tallLook = *tall.findChild("look")->getComponent<MeshRenderer>();
    auto& tallOwn = tall.addComponent<MeshRenderer>();
    tallOwn.material.color.a = 0.5f; // see-through already: comes back to its own opacity
    cam->setTarget(player);
    cam->snap();
    engine.tick(kFrame);
    const glm::vec3 pivot = feet() + glm::vec3(0, cam->pivotHeightM, 0);
    EXPECT_NEAR(glm::distance(engine.find("camera")->transform().position(), pivot), cam->distanceM, 1e-3f)
        << "nobody pulls the camera in";
    EXPECT_TRUE(cam->seesThrough(tall));
    EXPECT_TRUE(cam->seesThrough(*engine.find("child")));
    EXPECT_FALSE(cam->seesThrough(*engine.find("aside")));
    EXPECT_FLOAT_EQ(tallLook.material.color.a, cam->seeThroughAlpha);
    EXPECT_FLOAT_EQ(tallOwn.material.color.a, 0.5f * cam->seeThroughAlpha);
    EXPECT_FLOAT_EQ(engine.find("aside")->findChild("look")->getComponent<MeshRenderer>()->material.color.a, 1.0f);

    tall.transform().setPosition({-3.0f, 0, -2.0f}); // steps out of the way
    engine.tick(kFrame);
    EXPECT_FALSE(cam->seesThrough(tall));
    EXPECT_FLOAT_EQ(tallLook.material.color.a, 1.0f);
    EXPECT_FLOAT_EQ(tallOwn.material.color.a, 0.5f);
    EXPECT_TRUE(cam->seesThrough(*engine.find("child"))) << "still in the way";

    tall.transform().setPosition({0, 0, -2.0f});
    engine.tick(kFrame);
    ASSERT_TRUE(cam->seesThrough(tall));
    cam->setEnabled(false); // another camera takes over
    EXPECT_FLOAT_EQ(tallLook.material.color.a, 1.0f);
    EXPECT_FALSE(cam->seesThrough(*engine.find("child")));
}

// A blocker inside another blocker's family (someone carrying a thing with a body of its own):
// its look is faded once, and both come back solid when they leave the view together.
TEST_F(RigTest, TheFollowCameraFadesANestedBlockerOnceAndRestoresItFully) {
    constexpr int kPeople = 2;
    build([&](Scene& s) {
        GameObject& carrier = s.createObject("carrier");
        carrier.setLayer(kPeople);
        carrier.transform().setPosition({0, 0, -1.0f});
        carrier.addComponent<Collider>().setCapsule(0.3f, 1.7f, {0, 0.85f, 0});
        carrier.addComponent<RigidBody>().setKinematic(true);
        carrier.addComponent<MeshRenderer>();
        GameObject& load = s.createObject("load", &carrier);
        load.setLayer(kPeople);
        load.transform().setLocalPosition({0, 0, -1.0f}); // held out toward the lens
        load.addComponent<Collider>().setCapsule(0.3f, 1.7f, {0, 0.85f, 0});
        load.addComponent<RigidBody>().setKinematic(true);
        load.addComponent<MeshRenderer>();
        s.createObject("camera").addComponent<kit::FollowCamera>();
    });
    auto* cam = engine.find("camera")->getComponent<kit::FollowCamera>();
    cam->obstacleMask = ~layerBit(kPeople);
    cam->seeThroughMask = layerBit(kPeople);
    GameObject& carrier = *engine.find("carrier");
    GameObject& load = *engine.find("load");
    const auto& carrierLook = *carrier.getComponent<MeshRenderer>();
    const auto& loadLook = *load.getComponent<MeshRenderer>();
    cam->setTarget(player);
    cam->snap();
    engine.tick(kFrame);
    ASSERT_TRUE(cam->seesThrough(carrier));
    ASSERT_TRUE(cam->seesThrough(load));
    EXPECT_FLOAT_EQ(carrierLook.material.color.a, cam->seeThroughAlpha);
    EXPECT_FLOAT_EQ(loadLook.material.color.a, cam->seeThroughAlpha) << "faded twice";

    carrier.transform().setPosition({-4.0f, 0, -1.0f}); // both step out of the way
    engine.tick(kFrame);
    EXPECT_FALSE(cam->seesThrough(carrier));
    EXPECT_FALSE(cam->seesThrough(load));
    EXPECT_FLOAT_EQ(carrierLook.material.color.a, 1.0f);
    EXPECT_FLOAT_EQ(loadLook.material.color.a, 1.0f) << "left faint after both went";
}

// People standing in one another between the lens and the player: the look beyond the first
// two goes on past both of them to whoever stands behind.
TEST_F(RigTest, TheFollowCameraSeesPastPeopleStandingInOneAnother) {
    constexpr int kPeople = 2;
    build([&](Scene& s) {
        for (const auto& [name, z] : {std::pair{"near", -1.0f}, {"touching", -1.4f}, {"beyond", -2.6f}}) {
            GameObject& p = s.createObject(name);
            p.setLayer(kPeople);
            p.transform().setPosition({0, 0, z});
            p.addComponent<Collider>().setCapsule(0.3f, 1.7f, {0, 0.85f, 0});
            p.addComponent<RigidBody>().setKinematic(true);
        }
        s.createObject("camera").addComponent<kit::FollowCamera>();
    });
    auto* cam = engine.find("camera")->getComponent<kit::FollowCamera>();
    cam->obstacleMask = ~layerBit(kPeople);
    cam->seeThroughMask = layerBit(kPeople);
    cam->setTarget(player);
    cam->snap();
    engine.tick(kFrame);
    for (const char* name : {"near", "touching", "beyond"})
        EXPECT_TRUE(cam->seesThrough(*engine.find(name))) << name;
}

// Walking against the follow camera's view: sideways stays sideways (the view does not chase
// the heading), walking away swings the view in behind.
TEST_F(RigTest, TheFollowCameraSwingsBehindOnlyAWalkAwayFromIt) {
    build([](Scene& s) { s.createObject("camera").addComponent<kit::FollowCamera>(); });
    auto* cam = engine.find("camera")->getComponent<kit::FollowCamera>();
    cam->setTarget(player);
    cam->snap();
    rig->setViewObject(engine.find("camera"));
    hold({1, 0}, 4.0f);
    EXPECT_NEAR(feet().x, 4.0f * rig->walkSpeedMs, 0.6f) << "a straight line to the right";
    EXPECT_NEAR(feet().z, 0.0f, 0.3f);
    EXPECT_NEAR(cam->yawDeg(), 0.0f, 1.0f);
    hold({0, -1}, 1.0f); // towards the camera
    EXPECT_NEAR(cam->yawDeg(), 0.0f, 1.0f);

    rig->setViewObject(nullptr); // walk away at 45 degrees from the camera's view
    rig->setViewYawDeg(45.0f);
    hold({0, 1}, 3.0f);
    EXPECT_NEAR(cam->yawDeg(), 45.0f, 3.0f) << "walking away, the view comes round behind";
}

TEST(RigDeterminism, TwoEnginesFedTheSameControlsEndBitIdentical) {
    auto makeEngine = [] {
        auto e = std::make_unique<Engine>();
        e->addSystem(std::make_unique<PhysicsSystem>());
        e->registerScene("Yard", [](Scene& s) {
            addBox(s, "ground", {0, -0.5f, 0}, {200, 1, 200});
            for (int i = 0; i < 5; ++i)
                addBox(s, "step", {0, 0.15f * (i + 1), 4.0f + 0.4f * i}, {3, 0.3f * (i + 1), 0.4f});
            for (int i = 0; i < 4; ++i) {
                GameObject& crate = s.createObject("crate");
                crate.transform().setPosition(
                    {-2.0f + static_cast<float>(i), 3.0f + static_cast<float>(i), 1.0f});
                crate.addComponent<Collider>().setBox(glm::vec3(0.8f));
                crate.addComponent<RigidBody>().massKg = 5.0f;
            }
            s.createObject("player").addComponent<kit::PlayerRig>();
        });
        e->loadSceneNow("Yard");
        return e;
    };
    auto a = makeEngine();
    auto b = makeEngine();
    auto* rigA = a->find("player")->getComponent<kit::PlayerRig>();
    auto* rigB = b->find("player")->getComponent<kit::PlayerRig>();
    for (int i = 0; i < 600; ++i) {
        const kit::RigControls c{{std::sin(0.01f * static_cast<float>(i)), 0.8f}, i % 200 > 100, i % 97 == 0};
        rigA->setControls(c);
        rigB->setControls(c);
        a->tick(kFrame);
        b->tick(kFrame);
    }
    auto poses = [](Engine& e) {
        std::vector<float> out;
        for (const auto& go : e.activeScene()->objects()) {
            const glm::vec3 p = go->transform().position();
            const glm::quat q = go->transform().rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return out;
    };
    const std::vector<float> pa = poses(*a);
    const std::vector<float> pb = poses(*b);
    ASSERT_EQ(pa.size(), pb.size());
    EXPECT_EQ(std::memcmp(pa.data(), pb.data(), pa.size() * sizeof(float)), 0);
    EXPECT_GT(glm::length(a->find("player")->transform().position()), 5.0f); // it went somewhere
}

} // namespace
