// Physics as components see it inside a running engine: trigger events reach every component
// of both objects once per pair (moves, teleports, deactivation, destruction), transforms and
// bodies stay in step, a paused game does not simulate, and taps pick solid objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_builder.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Writes "<who>:enter:<other tag>" for every trigger call it gets.
class TriggerLog : public Component {
public:
    TriggerLog(std::vector<std::string>& log, std::string who) : m_log(log), m_who(std::move(who)) {}
    void onTriggerEnter(Collider& other) override {
        m_log.push_back(m_who + ":enter:" + other.gameObject().tag());
    }
    void onTriggerExit(Collider& other) override {
        m_log.push_back(m_who + ":exit:" + other.gameObject().tag());
    }

private:
    std::vector<std::string>& m_log;
    std::string m_who;
};

class PhysicsSystemTest : public ::testing::Test {
protected:
    PhysicsSystemTest() { physics = &engine.addSystem(std::make_unique<PhysicsSystem>()); }

    // A 2 m trigger cube at the origin with two listening components, and a kinematic "Player"
    // cube (moved through its transform) waiting at x = -5.
    void buildGateScene() {
        engine.registerScene("Gate", [this](Scene& s) {
            GameObject& g = s.createObject("gate");
            g.setTag("Gate");
            g.addComponent<Collider>().setBox(glm::vec3(2.0f)).setTrigger(true);
            g.addComponent<TriggerLog>(log, "gateA");
            g.addComponent<TriggerLog>(log, "gateB");
            GameObject& p = s.createObject("player");
            p.setTag("Player");
            p.transform().setPosition({-5, 0, 0});
            p.addComponent<Collider>().setBox(glm::vec3(0.5f));
            p.addComponent<RigidBody>().setKinematic(true);
            p.addComponent<TriggerLog>(log, "player");
        });
        ASSERT_TRUE(engine.loadSceneNow("Gate"));
        gate = engine.find("gate");
        player = engine.find("player");
    }
    // A scene of one dynamic ball, 10 m up and free to fall.
    GameObject* dropBall() {
        engine.registerScene("Drop", [](Scene& s) {
            GameObject& ball = s.createObject("ball");
            ball.transform().setPosition({0, 10, 0});
            ball.addComponent<Collider>().setSphere(0.5f);
            ball.addComponent<RigidBody>();
        });
        return engine.loadSceneNow("Drop") ? engine.find("ball") : nullptr;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.tick(kFrame);
    }
    void takeLog(const std::vector<std::string>& expected) {
        EXPECT_EQ(log, expected);
        log.clear();
    }
    const std::vector<std::string> kEnterBoth{"gateA:enter:Player", "gateB:enter:Player",
                                              "player:enter:Gate"};
    const std::vector<std::string> kExitBoth{"gateA:exit:Player", "gateB:exit:Player", "player:exit:Gate"};

    Engine engine;
    PhysicsSystem* physics = nullptr;
    std::vector<std::string> log;
    GameObject* gate = nullptr;
    GameObject* player = nullptr;
};

TEST_F(PhysicsSystemTest, WalkingThroughATriggerCallsEveryComponentOfBothObjectsOncePerPair) {
    buildGateScene();
    run(2);
    takeLog({});
    for (float x = -5.0f; x <= 5.0f; x += 0.25f) {
        player->transform().setPosition({x, 0, 0});
        run(1);
        if (x == -1.5f) takeLog(std::vector<std::string>{}); // the cubes' faces are still 0.25 m apart
        if (x == -1.0f) takeLog(kEnterBoth);                 // 0.25 m deep
    }
    takeLog(kExitBoth);
}

TEST_F(PhysicsSystemTest, TeleportsInAndOutAreEntersAndLeaves) {
    buildGateScene();
    run(1);
    player->transform().setPosition({0, 0, 0}); // a kinematic object placed by game code
    run(1);
    takeLog(kEnterBoth);
    player->transform().setPosition({50, 0, 0});
    run(1);
    takeLog(kExitBoth);

    // A dynamic body teleported through the RigidBody (one step of falling stays inside).
    auto* rb = player->getComponent<RigidBody>();
    rb->setKinematic(false);
    rb->teleport({0, 0, 0}, glm::quat(1, 0, 0, 0));
    run(1);
    takeLog(kEnterBoth);
    rb->teleport({0, 40, 0}, glm::quat(1, 0, 0, 0));
    run(1);
    takeLog(kExitBoth);
}

TEST_F(PhysicsSystemTest, DeactivatingTheBodyInsideLeavesAtOnceAndReactivatingEntersAgain) {
    buildGateScene();
    player->transform().setPosition({0, 0, 0});
    run(1);
    takeLog(kEnterBoth);
    player->setActive(false);
    // Only the active side hears it, and without waiting for a step.
    takeLog({"gateA:exit:Player", "gateB:exit:Player"});
    run(5);
    takeLog({});
    player->setActive(true);
    run(1);
    takeLog(kEnterBoth);
    // Switching the collider component off counts the same; a disabled listener hears nothing.
    gate->getComponents<TriggerLog>()[1]->setEnabled(false);
    player->getComponent<Collider>()->setEnabled(false);
    takeLog({"gateA:exit:Player", "player:exit:Gate"});
}

TEST_F(PhysicsSystemTest, DestroyingEitherSideDeliversOneLeaveToTheOtherSide) {
    buildGateScene();
    player->transform().setPosition({0, 0, 0});
    run(1);
    takeLog(kEnterBoth);
    engine.destroy(*player); // outside a frame: gone at once
    takeLog({"gateA:exit:Player", "gateB:exit:Player"});
    run(3);
    takeLog({});

    // A new player inside; this time the trigger goes, destroyed from inside a frame.
    GameObject& p2 = engine.activeScene()->createObject("p2");
    p2.setTag("Player");
    p2.addComponent<Collider>().setBox(glm::vec3(0.5f));
    p2.addComponent<RigidBody>().setKinematic(true);
    p2.addComponent<TriggerLog>(log, "player");
    run(1);
    takeLog(kEnterBoth);

    class DestroyOnUpdate : public Component {
    public:
        explicit DestroyOnUpdate(GameObject& victim) : m_victim(victim.ref()) {}
        void update() override {
            if (GameObject* v = m_victim.get()) engine().destroy(*v);
        }

    private:
        Ref<GameObject> m_victim;
    };
    engine.activeScene()->createObject("killer").addComponent<DestroyOnUpdate>(*gate);
    run(1); // the killer starts
    run(1);
    takeLog({"player:exit:Gate"});
    EXPECT_EQ(engine.find("gate"), nullptr);
}

TEST_F(PhysicsSystemTest, AHandlerDestroyingTheOtherSideStillGetsOneMatchedLeave) {
    // A coin that destroys whatever enters it: the victim's own enter call never comes after.
    class Eater : public Component {
    public:
        void onTriggerEnter(Collider& other) override { engine().destroy(other.gameObject()); }
    };
    buildGateScene();
    gate->addComponent<Eater>();
    player->transform().setPosition({0, 0, 0});
    run(1);
    // gateA logs enter, then the eater destroys the player: the exits follow, the player's
    // own enter is never delivered to a dying object.
    EXPECT_EQ(log, (std::vector<std::string>{"gateA:enter:Player", "gateB:enter:Player", "gateA:exit:Player",
                                             "gateB:exit:Player"}));
    EXPECT_EQ(engine.find("player"), nullptr);
}

TEST_F(PhysicsSystemTest, AHandlerHidingItsOwnTriggerLeavesTheOtherSideUntold) {
    // A one-shot pad that hides itself when something steps on it: the player hears neither
    // an enter nor a leave without its enter.
    class HideSelf : public Component {
    public:
        void onTriggerEnter(Collider&) override { gameObject().setActive(false); }
    };
    buildGateScene();
    gate->addComponent<HideSelf>();
    player->transform().setPosition({0, 0, 0});
    run(1);
    takeLog({"gateA:enter:Player", "gateB:enter:Player"});
    run(3);
    takeLog({});
    gate->setActive(true);
    run(1);
    takeLog({"gateA:enter:Player", "gateB:enter:Player"});
}

TEST_F(PhysicsSystemTest, TriggerMaskIgnoresOtherLayersAndStaticSceneryNeverEnters) {
    engine.registerScene("Mask", [this](Scene& s) {
        GameObject& g = s.createObject("gate");
        g.setTag("Gate");
        Collider& c = g.addComponent<Collider>().setBox(glm::vec3(4.0f)).setTrigger(true);
        c.mask = layerBit(0) | layerBit(1);
        g.addComponent<TriggerLog>(log, "gate");
        for (int layer : {1, 5}) {
            GameObject& b = s.createObject("body" + std::to_string(layer));
            b.setTag("L" + std::to_string(layer));
            b.setLayer(layer);
            b.addComponent<Collider>().setBox(glm::vec3(0.5f));
            b.addComponent<RigidBody>().setKinematic(true);
        }
        s.createObject("wall").addComponent<Collider>().setBox(glm::vec3(1.0f)); // static, inside
    });
    ASSERT_TRUE(engine.loadSceneNow("Mask"));
    run(2);
    takeLog({"gate:enter:L1"});
}

TEST_F(PhysicsSystemTest, TimeScaleZeroStopsTheSimulation) {
    GameObject* ball = dropBall();
    ASSERT_TRUE(ball);
    run(30);
    const float fallen = ball->transform().position().y;
    EXPECT_LT(fallen, 9.0f); // the transform follows the body
    const auto steps = physics->stepCount();
    engine.time().setTimeScale(0.0f);
    run(120);
    EXPECT_EQ(physics->stepCount(), steps);
    EXPECT_EQ(ball->transform().position().y, fallen);
    engine.time().setTimeScale(1.0f);
    run(1);
    EXPECT_EQ(physics->stepCount(), steps + 1);
    EXPECT_LT(ball->transform().position().y, fallen);
}

TEST_F(PhysicsSystemTest, GameCodePlacingADynamicObjectTeleportsItsBody) {
    GameObject* ball = dropBall();
    ASSERT_TRUE(ball);
    auto* rb = ball->getComponent<RigidBody>();
    run(30);
    EXPECT_LT(rb->velocity().y, -3.0f);
    ball->transform().setPosition({7, 52, 0});
    run(1);
    // Restarted from rest at the new spot: one step of gravity, not half a second of it.
    EXPECT_NEAR(physics->world().pose(rb->bodyId()).position.x, 7.0f, 1e-5f);
    EXPECT_NEAR(ball->transform().position().y, 52.0f, 0.01f);
    EXPECT_GT(rb->velocity().y, -0.5f);
}

// Scenery is looked at only when its transform changed: moved by itself, through a parent
// several levels up (once and twice between steps), or by being reparented, its body follows.
TEST_F(PhysicsSystemTest, SceneryFollowsItsTransformHoweverItWasMoved) {
    engine.registerScene("Yard", [](Scene& s) {
        GameObject& base = s.createObject("base");
        GameObject& mid = s.createObject("mid", &base);
        GameObject& wall = s.createObject("wall", &mid);
        wall.addComponent<Collider>().setBox({1, 4, 4});
        s.createObject("other").transform().setPosition({0, 0, 30});
        GameObject& crate = s.createObject("crate");
        crate.transform().setPosition({0, 0, -30});
        crate.addComponent<Collider>().setBox({1, 4, 4});
    });
    ASSERT_TRUE(engine.loadSceneNow("Yard"));
    GameObject& base = *engine.find("base");
    GameObject& wall = *engine.find("wall");
    auto wallX = [&] {
        run(1);
        auto hit = physics->raycast({-20, 0, wall.transform().position().z}, {20, 0, wall.transform().position().z});
        return hit ? hit->point.x + 0.5f : -99.0f;
    };
    EXPECT_NEAR(wallX(), 0.0f, 1e-3f);
    wall.transform().setLocalPosition({3, 0, 0});
    EXPECT_NEAR(wallX(), 3.0f, 1e-3f);
    base.transform().setPosition({2, 0, 0});
    EXPECT_NEAR(wallX(), 5.0f, 1e-3f);
    base.transform().setPosition({4, 0, 0});
    base.transform().setPosition({6, 0, 0});
    EXPECT_NEAR(wallX(), 9.0f, 1e-3f);
    engine.find("mid")->setParent(engine.find("other"), false);
    EXPECT_NEAR(wallX(), 3.0f, 1e-3f);
    EXPECT_NEAR(wall.transform().position().z, 30.0f, 1e-4f);
    GameObject& crate = *engine.find("crate"); // a root, moved by itself
    crate.transform().setPosition({-4, 0, -30});
    run(1);
    auto hit = physics->raycast({-20, 0, -30}, {20, 0, -30});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, -4.5f, 1e-3f);
}

TEST_F(PhysicsSystemTest, DrawingSeesInterpolatedPosesAndLogicTheSimulatedOnes) {
    GameObject* ball = dropBall();
    ASSERT_TRUE(ball);
    BodyId id = ball->getComponent<RigidBody>()->bodyId();
    run(10);
    const float previous = physics->world().interpolatedPose(id, 0.0f).position.y;
    const float current = physics->world().pose(id).position.y;
    physics->beforeRender(engine, 0.5f);
    EXPECT_FLOAT_EQ(physics->interpolationAlpha(), 0.5f);
    EXPECT_NEAR(ball->transform().position().y, 0.5f * (previous + current), 1e-5f);
    physics->preUpdate(engine);
    EXPECT_FLOAT_EQ(ball->transform().position().y, current);
    run(1);
    EXPECT_LT(ball->transform().position().y, current); // the drawn pose was not taken for a placement
}

TEST_F(PhysicsSystemTest, KinematicObjectMovedByItsTransformPushesDynamicBodies) {
    engine.registerScene("Push", [](Scene& s) {
        GameObject& ground = s.createObject("ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<Collider>().setBox({100, 1, 100});
        GameObject& crate = s.createObject("crate");
        crate.transform().setPosition({2, 0.5f, 0});
        crate.addComponent<Collider>().setBox(glm::vec3(1.0f));
        crate.addComponent<RigidBody>().massKg = 10.0f;
        GameObject& pusher = s.createObject("pusher");
        pusher.transform().setPosition({0, 0.5f, 0});
        pusher.addComponent<Collider>().setBox(glm::vec3(1.0f));
        pusher.addComponent<RigidBody>().setKinematic(true);
    });
    ASSERT_TRUE(engine.loadSceneNow("Push"));
    GameObject* pusher = engine.find("pusher");
    for (int i = 0; i < 120; ++i) {
        pusher->transform().translate({0.03f, 0, 0}); // 1.8 m/s, like a tween would
        run(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 3.6f, 1e-3f);
    EXPECT_GT(engine.find("crate")->transform().position().x, 4.0f);
}

TEST_F(PhysicsSystemTest, PickReturnsTheSolidObjectBehindTriggersAndSkipsInactiveOnes) {
    engine.registerScene("Pick", [](Scene& s) {
        GameObject& zone = s.createObject("zone");
        zone.addComponent<Collider>().setBox(glm::vec3(10.0f)).setTrigger(true);
        GameObject& board = s.createObject("board");
        board.transform().setPosition({0, 0, 3});
        board.addComponent<Collider>().setBox({2, 2, 0.2f});
        GameObject& back = s.createObject("back");
        back.transform().setPosition({0, 0, 8});
        back.addComponent<Collider>().setBox({2, 2, 0.2f});
    });
    ASSERT_TRUE(engine.loadSceneNow("Pick"));
    GameObject* board = engine.find("board");
    EXPECT_EQ(physics->pick({0, 0, -20}, {0, 0, 1}, 100.0f), board);
    board->setActive(false);
    EXPECT_EQ(physics->pick({0, 0, -20}, {0, 0, 1}, 100.0f), engine.find("back"));
    EXPECT_EQ(physics->pick({0, 0, -20}, {0, 0, 1}, 10.0f), nullptr); // out of reach
    // Moved while hidden and shown again: found where it is now, before any step.
    board->transform().setPosition({0, 0, -14});
    board->setActive(true);
    EXPECT_EQ(physics->pick({0, 0, -20}, {0, 0, 1}, 10.0f), board);
}

TEST_F(PhysicsSystemTest, ScaledObjectsScaleTheirShapesAndRigidBodyAddedLaterMakesItMove) {
    engine.registerScene("Scale", [](Scene& s) {
        GameObject& wall = s.createObject("wall");
        wall.transform().setPosition({10, 0, 0});
        wall.transform().setLocalScale({4, 1, 1});
        wall.addComponent<Collider>(); // unit box stretched to 4 m along x
    });
    ASSERT_TRUE(engine.loadSceneNow("Scale"));
    auto hit = physics->raycast({0, 0, 0}, {20, 0, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.x, 8.0f, 1e-3f);

    GameObject* wall = engine.find("wall");
    auto& rb = wall->addComponent<RigidBody>();
    EXPECT_EQ(physics->world().type(rb.bodyId()), BodyType::Dynamic);
    EXPECT_EQ(physics->objectOf(rb.bodyId()), wall);
    run(30);
    EXPECT_LT(wall->transform().position().y, -0.5f);
}

TEST_F(PhysicsSystemTest, MeshCollidersUseTheRegisteredMeshScaledByTheObject) {
    MeshData quad;
    quad.positions = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    quad.indices = {0, 2, 1, 0, 3, 2};
    const MeshId floorMesh = engine.meshes().add(quad, "floor");
    engine.registerScene("Mesh", [floorMesh](Scene& s) {
        GameObject& floor = s.createObject("floor");
        floor.transform().setPosition({0, 1, 0});
        floor.transform().setLocalScale({3, 1, 3}); // 30 m across
        floor.addComponent<Collider>().setMesh(floorMesh);
        GameObject& ball = s.createObject("ball");
        ball.transform().setPosition({12, 4, 0}); // outside the unscaled quad
        ball.addComponent<Collider>().setSphere(0.5f);
        ball.addComponent<RigidBody>();
    });
    ASSERT_TRUE(engine.loadSceneNow("Mesh"));
    run(120);
    EXPECT_NEAR(engine.find("ball")->transform().position().y, 1.5f, 0.05f);
}

// A mesh registered to be drawn only has no triangles left for a collider once a renderer took
// it: the log names that mistake instead of a missing mesh.
TEST_F(PhysicsSystemTest, AMeshColliderOnADrawnOnlyMeshSaysSo) {
    engine.meshes().setUploader([](const engine::MeshRegistry&, MeshId) { return true; });
    const MeshId drawnOnly = engine.meshes().add(engine::MeshBuilder::box(glm::vec3(1.0f)), "look",
                                                 engine::CpuCopy::UntilUploaded);
    engine.meshes().setUploader({});
    ASSERT_TRUE(engine.meshes().cpuCopyReleased(drawnOnly));
    engine.registerScene("DrawnOnly", [drawnOnly](Scene& s) {
        s.createObject("wall").addComponent<Collider>().setMesh(drawnOnly);
    });
    engine::ScopedLogCapture log;
    ASSERT_TRUE(engine.loadSceneNow("DrawnOnly"));
    ASSERT_EQ(log.sink.errors().size(), 1u);
    EXPECT_NE(log.sink.errors()[0].find("registered to be drawn only"), std::string::npos) << log.sink.errors()[0];
}

TEST_F(PhysicsSystemTest, AMovingTriggerFindsABodyThatFellAsleep) {
    engine.registerScene("Sleep", [this](Scene& s) {
        GameObject& ground = s.createObject("ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<Collider>().setBox({100, 1, 100});
        GameObject& crate = s.createObject("crate");
        crate.setTag("Crate");
        crate.transform().setPosition({0, 0.5f, 0});
        crate.addComponent<Collider>().setBox(glm::vec3(1.0f));
        crate.addComponent<RigidBody>();
        GameObject& scanner = s.createObject("scanner");
        scanner.transform().setPosition({-10, 1, 0});
        scanner.addComponent<Collider>().setBox({1, 2, 4}).setTrigger(true);
        scanner.addComponent<TriggerLog>(log, "scanner");
    });
    ASSERT_TRUE(engine.loadSceneNow("Sleep"));
    run(300); // long enough for the crate to sleep
    takeLog({});
    GameObject* scanner = engine.find("scanner");
    for (int i = 0; i < 100; ++i) {
        scanner->transform().translate({0.2f, 0, 0});
        run(1);
    }
    takeLog({"scanner:enter:Crate", "scanner:exit:Crate"});
}

TEST_F(PhysicsSystemTest, UnloadingASceneTellsPersistentObjectsTheyLeftItsTriggers) {
    engine.registerScene("Gate", [this](Scene& s) {
        GameObject& g = s.createObject("gate");
        g.setTag("Gate");
        g.addComponent<Collider>().setBox(glm::vec3(2.0f)).setTrigger(true);
        g.addComponent<TriggerLog>(log, "gate");
    });
    engine.registerScene("Empty", [](Scene&) {});
    ASSERT_TRUE(engine.loadSceneNow("Gate"));
    GameObject& p = engine.persistentScene().createObject("player");
    p.setTag("Player");
    p.addComponent<Collider>().setBox(glm::vec3(0.5f));
    p.addComponent<RigidBody>().setKinematic(true);
    p.addComponent<TriggerLog>(log, "player");
    run(1);
    takeLog({"gate:enter:Player", "player:enter:Gate"});
    ASSERT_TRUE(engine.loadSceneNow("Empty"));
    takeLog({"player:exit:Gate"});
    run(2);
    takeLog({});
    EXPECT_EQ(physics->world().bodyCount(), 1u);
}

} // namespace
