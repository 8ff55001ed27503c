// The vehicle as game code sees it inside a running engine: a VehicleController on an object,
// the physics system keeping transform and chassis in step, triggers seeing the car, the
// player's-vehicle registry and the spawner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "kit/camera/vehicle_camera.h"
#include "kit/vehicle/player_vehicle.h"
#include "kit/vehicle/vehicle_controller.h"
#include "kit/vehicle/vehicle_spawner.h"

using namespace engine;
using namespace kit;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Appends one entry per enter event, holding the tag of whatever came in, so a test can tell a
// single entry from repeated ones. The log belongs to the caller and is held by reference.
class EnterLog : public Component {
  public:
    explicit EnterLog(std::vector<std::string>& log) : m_log(log) {}
    void onTriggerEnter(Collider& other) override { m_log.push_back(other.gameObject().tag()); }

  private:
    std::vector<std::string>& m_log;
};

// Gives each test a fresh engine with a physics system, a ground plane, a medium car at the origin
// and a trigger gate 30 m ahead. The physics system is added before the scene loads because a
// VehicleController that finds none only logs the fact and has no simulated car. The car starts
// with its engine off.
class VehicleControllerTest : public ::testing::Test {
  protected:
    VehicleControllerTest() {
        physics = &engine.addSystem(std::make_unique<PhysicsSystem>());
        BodyDef ground;
        ground.shape = ShapeDef::plane({0, 1, 0}, 0.0f);
        physics->world().createBody(ground);
        // The builder only runs inside loadSceneNow() below, so the car and the gate do not exist
        // before that call.
        engine.registerScene("Road", [this](Scene& s) {
            GameObject& car = s.createObject("Car_Medium");
            car.setTag("RCC_Player");
            car.transform().setPosition({0.0f, 0.7f, 0.0f});
            car.addComponent<VehicleController>(CarTuning::medium());
            GameObject& gate = s.createObject("Gate");
            gate.transform().setPosition({0.0f, 1.0f, 30.0f});
            gate.addComponent<Collider>().setBox({8.0f, 2.0f, 1.0f}).setTrigger(true);
            gate.addComponent<EnterLog>(gateLog);
        });
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(engine.loadSceneNow("Road"));
        carObject = engine.find("Car_Medium");
        vc = carObject->getComponent<VehicleController>();
    }
    void run(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest tick, so 0.1 s gives 6 ticks even if
        // the division lands just below 6.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
            engine.tick(kFrame);
    }

    Engine engine;
    PhysicsSystem* physics = nullptr;
    std::vector<std::string> gateLog;
    GameObject* carObject = nullptr;
    VehicleController* vc = nullptr;
};

} // namespace

TEST_F(VehicleControllerTest, DrivesTheObjectWithTheEngineOnly) {
    ASSERT_NE(vc, nullptr);
    ASSERT_NE(vc->car(), nullptr);
    vc->controls().throttle = 1.0f;
    run(2.0f);
    EXPECT_LT(carObject->transform().position().z, 0.1f) << "engine off: no drive";
    vc->startEngine();
    EXPECT_TRUE(vc->engineRunning());
    run(3.0f);
    EXPECT_GT(vc->speedKmh(), 40.0f);
    EXPECT_GT(carObject->transform().position().z, 15.0f) << "the transform follows the chassis";
    // At 40 km/h the car covers about 0.19 m per frame, so the metre of tolerance leaves room for
    // the transform to trail the chassis by a few steps.
    EXPECT_NEAR(carObject->transform().position().z, vc->car()->pose().position.z, 1.0f);
}

TEST_F(VehicleControllerTest, IgnoresControlsWhileControlIsOff) {
    vc->startEngine();
    vc->setCanControl(false);
    // Written once while control is off and not repeated later: the same value has to take effect
    // as soon as control is given back.
    vc->controls().throttle = 1.0f;
    run(2.0f);
    EXPECT_LT(vc->speedKmh(), 0.5f);
    vc->setCanControl(true);
    run(2.0f);
    EXPECT_GT(vc->speedKmh(), 20.0f);
}

TEST_F(VehicleControllerTest, TriggersSeeTheCarByItsTag) {
    vc->startEngine();
    vc->controls().throttle = 0.6f;
    run(8.0f);
    // Asserted first, since a car that stopped short of the gate at z = 30 would leave the log
    // empty for the wrong reason.
    ASSERT_GT(carObject->transform().position().z, 32.0f);
    // Exactly one entry: the car takes several ticks to pass through, but entering is reported
    // once.
    EXPECT_EQ(gateLog, std::vector<std::string>{"RCC_Player"});
}

TEST_F(VehicleControllerTest, AKinematicCarStaysPutWhenHitAndFollowsItsTransform) {
    run(1.0f);
    vc->setKinematic(true);
    EXPECT_TRUE(vc->isKinematic());
    const glm::vec3 parked = carObject->transform().position();

    GameObject& crate = engine.activeScene()->createObject("crate");
    crate.transform().setPosition({-6.0f, 0.8f, 0.0f});
    crate.addComponent<Collider>().setBox(glm::vec3(1.0f));
    crate.addComponent<RigidBody>().massKg = 2000.0f;
    crate.getComponent<Collider>()->rebuild();
    crate.getComponent<RigidBody>()->setVelocity({12.0f, 0.0f, 0.0f});
    run(2.0f);
    // An exact comparison with no tolerance, as the parked car may not give way at all.
    EXPECT_EQ(carObject->transform().position(), parked);

    // Game code puts a parked car somewhere else through its transform.
    carObject->transform().setPosition({20.0f, 0.8f, 5.0f});
    run(0.1f);
    // Here data flows the other way than when driving: the transform was written by the test and
    // the chassis has to follow it.
    EXPECT_NEAR(vc->car()->pose().position.x, 20.0f, 1e-4f);
    EXPECT_NEAR(vc->car()->pose().position.z, 5.0f, 1e-4f);

    vc->setKinematic(false);
    vc->startEngine();
    vc->controls().throttle = 1.0f;
    run(2.0f);
    // Measured from z = 5, where the car was just put, so it must cover at least 5 m in two
    // seconds.
    EXPECT_GT(carObject->transform().position().z, 10.0f) << "simulated again";
}

TEST_F(VehicleControllerTest, AHiddenCarIsOutOfTheWorldAndComesBackWhereItWas) {
    vc->startEngine();
    vc->controls().throttle = 1.0f;
    run(1.0f);
    carObject->setActive(false);
    const glm::vec3 hiddenAt = carObject->transform().position();
    // Hiding the object must take its body out of the simulation at once, before any tick has run.
    EXPECT_FALSE(physics->world().isEnabled(vc->car()->body()));
    // A second passes with the throttle still at full. If drive were saved up meanwhile, the car
    // would leap forward when shown again.
    run(1.0f);
    // The controls are changed while the car is hidden, so it comes back with the brake on and has
    // to come back slowly.
    vc->controls().throttle = 0.0f;
    vc->controls().brake = 1.0f;
    carObject->setActive(true);
    run(0.5f);
    EXPECT_NEAR(carObject->transform().position().z, hiddenAt.z, 6.0f) << "no pushes were stored up";
    EXPECT_LT(vc->speedKmh(), 30.0f);
}

TEST_F(VehicleControllerTest, RepairAndFuelThroughTheComponent) {
    EXPECT_FLOAT_EQ(vc->fuel(), vc->fuelCapacity());
    vc->setFuel(12.5f);
    EXPECT_FLOAT_EQ(vc->fuel(), 12.5f);
    // Above the capacity the value is cut to a full tank, while 12.5 was taken as given.
    vc->setFuel(500.0f);
    EXPECT_FLOAT_EQ(vc->fuel(), vc->fuelCapacity());

    RigidBody* rb = vc->rigidBody();
    ASSERT_NE(rb, nullptr);
    rb->teleport({3.0f, 1.5f, 3.0f}, glm::angleAxis(glm::radians(170.0f), glm::vec3(0, 0, 1)));
    run(2.0f);
    // Confirms that the car really lies upside down, so the upright checks after repair() show a
    // change.
    ASSERT_LT(carObject->transform().up().y, 0.0f);
    vc->repair();
    // No tick lies between repair() and this check, so the transform cannot be waiting for the
    // next physics step. The second check, a second later, shows that the simulation does not undo
    // it.
    EXPECT_GT(carObject->transform().up().y, 0.99f) << "the transform is upright at once";
    run(1.0f);
    EXPECT_GT(carObject->transform().up().y, 0.99f);
    EXPECT_LT(vc->speedKmh(), 0.5f);
    EXPECT_FLOAT_EQ(vc->health(), 1.0f);
}

TEST_F(VehicleControllerTest, TheRegistryHoldsThePlayersVehicleUntilItIsDestroyed) {
    PlayerVehicle& registry = PlayerVehicle::of(engine);
    EXPECT_EQ(&registry, &PlayerVehicle::of(engine)) << "one per engine";
    EXPECT_EQ(registry.current(), nullptr);
    // setActive() only sets the current vehicle, while registerVehicle() also marks it as the
    // player's. The two states are checked separately because a showroom preview is current
    // without being registered.
    registry.setActive(vc);
    EXPECT_EQ(registry.current(), vc);
    EXPECT_FALSE(registry.isRegistered()) << "a preview is not the player's car";
    registry.registerVehicle(*vc);
    EXPECT_TRUE(registry.isRegistered());
    registry.unregister();
    EXPECT_EQ(registry.current(), nullptr);

    registry.registerVehicle(*vc);
    // Registered again first, so the destroyed object is the one the registry points to. It must
    // be forgotten immediately, and still be gone after further ticks.
    engine.destroy(*carObject);
    EXPECT_EQ(registry.current(), nullptr);
    EXPECT_FALSE(registry.isRegistered());
    run(0.1f);
    EXPECT_EQ(registry.current(), nullptr);
}

TEST_F(VehicleControllerTest, TheChaseCameraFollowsWhicheverCarIsThePlayers) {
    GameObject& rig = engine.activeScene()->createObject("RCC_Camera");
    rig.addComponent<VehicleCamera>();
    run(0.1f);
    // A new object sits at the origin, so exact equality shows that the camera wrote nothing while
    // there was no vehicle to follow.
    EXPECT_EQ(rig.transform().position(), glm::vec3(0.0f)) << "no player's car: stays put";

    PlayerVehicle::of(engine).registerVehicle(*vc);
    vc->startEngine();
    vc->controls().throttle = 1.0f;
    run(3.0f);
    const glm::vec3 car = carObject->transform().position();
    const glm::vec3 cam = rig.transform().position();
    // The car drives toward +z, so a smaller z means behind it. The distance limit further down
    // keeps the camera from simply being left behind.
    EXPECT_LT(cam.z, car.z - 5.0f) << "behind";
    EXPECT_GT(cam.y, car.y + 1.0f) << "and above";
    EXPECT_LT(glm::distance(cam, car), 12.0f);
}

TEST_F(VehicleControllerTest, SpawnsASelectableVehicleWithItsSwitches) {
    VehicleSpawner spawner;
    ASSERT_EQ(spawner.count(), 3u);
    SpawnOptions options;
    options.registerAsPlayer = true;
    options.engineRunning = true;
    options.canControl = true;
    // A quarter turn about the y axis points the car's nose from +z to +x, which is why the
    // distance driven is checked on x, from 10 to beyond 15.
    const glm::quat facing = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    VehicleController* sports = spawner.spawn(*engine.activeScene(), 2, {10.0f, 0.7f, 0.0f}, facing, options);
    ASSERT_NE(sports, nullptr);
    EXPECT_EQ(sports->gameObject().name(), "Car_Sports");
    EXPECT_EQ(sports->tuning().name, "sports");
    EXPECT_TRUE(sports->engineRunning());
    EXPECT_TRUE(sports->canControl());
    EXPECT_EQ(PlayerVehicle::of(engine).current(), sports);
    sports->controls().throttle = 1.0f;
    run(2.0f);
    EXPECT_GT(sports->gameObject().transform().position().x, 15.0f) << "drives the way it was turned";

    // Spawned without options to pin the defaults: engine off, no control, and the player's
    // vehicle left as it was.
    VehicleController* parked =
        spawner.spawn(*engine.activeScene(), 0, {-10.0f, 0.7f, 0.0f}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(parked, nullptr);
    EXPECT_FALSE(parked->engineRunning());
    EXPECT_FALSE(parked->canControl());
    EXPECT_EQ(PlayerVehicle::of(engine).current(), sports) << "left alone";

    ScopedLogCapture capture;
    // With three vehicles the valid indices are 0 to 2, so 3 is the first one out of range. It
    // must give null and a log message; the capture has to exist before the call to see it.
    EXPECT_EQ(spawner.spawn(*engine.activeScene(), 3, {}, glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(capture.sink.contains("no vehicle 3"));
}

TEST_F(VehicleControllerTest, AVehicleSpawnedWhileTheSceneIsBuiltKeepsItsSettings) {
    engine.registerScene("Showroom", [](Scene& s) {
        VehicleSpawner spawner;
        SpawnOptions options;
        options.kinematic = true;
        VehicleController* vc = spawner.spawn(s, 1, {0.0f, 0.7f, 0.0f}, glm::quat(1, 0, 0, 0), options);
        // Set while the scene is still being built, so the value has to survive whatever the load
        // does afterwards. The spawner is a local and is gone once the builder returns.
        vc->setFuel(5.0f);
    });
    ASSERT_TRUE(engine.loadSceneNow("Showroom"));
    auto* shown = engine.find("Car_Medium")->getComponent<VehicleController>();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->car(), nullptr);
    // The fixture's own car is also called Car_Medium, but it is neither kinematic nor down to 5
    // litres, so these checks also show that the newly spawned one was found.
    EXPECT_TRUE(shown->isKinematic());
    EXPECT_FLOAT_EQ(shown->fuel(), 5.0f);
}

// Uses its own engine and not the fixture, because the fixture adds a PhysicsSystem. The log
// capture is created first so that it catches the message written during loading.
TEST(VehicleControllerAlone, WithoutPhysicsItSaysSoAndStaysHarmless) {
    ScopedLogCapture capture;
    Engine engine;
    engine.registerScene("Bare", [](Scene& s) { s.createObject("car").addComponent<VehicleController>(); });
    ASSERT_TRUE(engine.loadSceneNow("Bare"));
    auto* vc = engine.find("car")->getComponent<VehicleController>();
    EXPECT_TRUE(capture.sink.contains("no PhysicsSystem"));
    vc->startEngine();
    vc->setKinematic(true);
    vc->repair();
    vc->controls().throttle = 1.0f;
    for (int i = 0; i < 10; ++i)
        engine.tick(kFrame);
    EXPECT_FLOAT_EQ(vc->speedKmh(), 0.0f);
    // The engine switch keeps its state without a simulated car, but nothing moves and no fuel is
    // used in spite of the full throttle.
    EXPECT_TRUE(vc->engineRunning());
    EXPECT_FLOAT_EQ(vc->fuel(), vc->fuelCapacity());
}
