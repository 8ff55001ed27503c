// One fixed physics step of a busy yard: a driven car at full throttle, 300 static boxes, 40
// trigger volumes and a walking player rig. Timed through the engine (components, the physics
// system, trigger delivery) and as a bare Bullet world with the same bodies (a raycast
// vehicle, ghost objects, a kinematic character), in the same run, so the ratio says what our
// layers cost. A last case drives each stock tuning down a long flat plane and reports its
// top speed and 0-100 km/h time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "kit/rig/player_rig.h"
#include "kit/vehicle/car.h"
#include "kit/vehicle/car_tuning.h"
#include "kit/vehicle/vehicle_controller.h"

namespace {

constexpr float kStepS = 1.0f / 60.0f;
// The car drives ten seconds from the start line, then goes back: the yard stays the same
// whatever the number of iterations.
constexpr int kEpisodeSteps = 600;
// The rig walks four seconds one way, four back.
constexpr int kRigLegSteps = 240;
constexpr int kTileCount = 6;       // per side
constexpr float kTileHalfM = 60.0f; // tiles, not one huge box: wheel rays misjudge very large boxes
constexpr glm::vec3 kCarStartWS{0.0f, 0.6f, -300.0f};
constexpr glm::vec3 kRigStartWS{-12.0f, 0.0f, -300.0f};

// The yard, as plain data both worlds are built from.
struct Yard {
    struct Box {
        glm::vec3 centreWS;
        glm::vec3 halfM;
    };
    std::vector<Box> tiles, buildings, triggers;

    Yard() {
        const float span = kTileCount * 2.0f * kTileHalfM;
        for (int i = 0; i < kTileCount; ++i)
            for (int j = 0; j < kTileCount; ++j)
                tiles.push_back(
                    {{-span / 2 + kTileHalfM * (2 * i + 1), -0.5f, -span / 2 + kTileHalfM * (2 * j + 1)},
                     {kTileHalfM, 0.5f, kTileHalfM}});
        // Buildings in blocks beside the car's lane.
        for (int i = 0; i < 300; ++i) {
            const float x = 20.0f + static_cast<float>(i % 15) * 9.0f;
            const float z = -300.0f + static_cast<float>(i / 15) * 12.0f;
            buildings.push_back({{x, 2.0f, z}, {3.0f, 2.0f, 4.0f}});
        }
        // Gates across the car's lane, one every 8 m, and thin ones across the rig's walk.
        for (int i = 0; i < 20; ++i)
            triggers.push_back({{0.0f, 1.5f, -290.0f + 8.0f * static_cast<float>(i)}, {4.0f, 1.5f, 0.5f}});
        for (int i = 0; i < 20; ++i)
            triggers.push_back(
                {{kRigStartWS.x, 1.0f, kRigStartWS.z + 0.5f * static_cast<float>(i)}, {1.0f, 1.0f, 0.1f}});
    }
};

// ---- Through the engine ----

void buildYardScene(engine::Scene& s, const Yard& yard, const kit::CarTuning& tuning) {
    for (const Yard::Box& b : yard.tiles) {
        engine::GameObject& go = s.createObject("tile");
        go.transform().setPosition(b.centreWS);
        go.addComponent<engine::Collider>().setBox(2.0f * b.halfM);
    }
    for (const Yard::Box& b : yard.buildings) {
        engine::GameObject& go = s.createObject("building");
        go.transform().setPosition(b.centreWS);
        go.addComponent<engine::Collider>().setBox(2.0f * b.halfM);
    }
    for (const Yard::Box& b : yard.triggers) {
        engine::GameObject& go = s.createObject("gate");
        go.transform().setPosition(b.centreWS);
        go.addComponent<engine::Collider>().setBox(2.0f * b.halfM).setTrigger(true);
    }
    engine::GameObject& car = s.createObject("car");
    car.transform().setPosition(kCarStartWS);
    car.addComponent<kit::VehicleController>(tuning);
    engine::GameObject& player = s.createObject("player");
    player.setTag("Player");
    player.transform().setPosition(kRigStartWS);
    player.addComponent<kit::PlayerRig>();
}

double medianOf(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The yard in a running engine, stepped one frame (= one fixed step) at a time.
struct EngineYard {
    engine::Engine eng;
    engine::PhysicsSystem* physics = nullptr;
    kit::VehicleController* car = nullptr;
    kit::PlayerRig* rig = nullptr;
    int steps = 0;
    double topKmh = 0.0;

    explicit EngineYard(const Yard& yard) {
        engine::Log::setConsoleEcho(false);
        physics = &eng.addSystem(std::make_unique<engine::PhysicsSystem>());
        eng.registerScene("Yard",
                          [&](engine::Scene& s) { buildYardScene(s, yard, kit::CarTuning::entry()); });
        eng.loadSceneNow("Yard");
        car = eng.find("car")->getComponent<kit::VehicleController>();
        rig = eng.find("player")->getComponent<kit::PlayerRig>();
        car->startEngine();
        rig->setViewYawDeg(0.0f);
        eng.tick(kStepS); // start()
    }
    // Seconds the step took; the episode reset and the controls stay outside.
    double step() {
        if (steps % kEpisodeSteps == 0 && steps > 0) {
            topKmh = std::max(topKmh, static_cast<double>(car->speedKmh()));
            car->teleport(kCarStartWS, glm::quat(1, 0, 0, 0));
        }
        const float dir = (steps / kRigLegSteps) % 2 == 0 ? 1.0f : -1.0f;
        rig->setControls({{0.0f, dir}, false, false});
        car->controls().throttle = 1.0f;
        ++steps;
        const auto t0 = std::chrono::steady_clock::now();
        eng.tick(kStepS);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

void BM_StepThroughEngine(benchmark::State& state) {
    const Yard yard;
    EngineYard y(yard);
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const double s = y.step();
        state.SetIterationTime(s);
        us.push_back(s * 1e6);
    }
    state.counters["step_med_us"] = medianOf(us);
    state.counters["steps"] = static_cast<double>(y.physics->stepCount());
    state.counters["bodies"] = static_cast<double>(y.physics->world().bodyCount());
    state.counters["car_top_kmh"] = std::max(y.topKmh, static_cast<double>(y.car->speedKmh()));
}
BENCHMARK(BM_StepThroughEngine)
    ->UseManualTime()
    ->Iterations(6000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The same scene, stepping only its PhysicsWorld (the car drives, the rig stands): what the
// engine's frame and the physics system add on top of the world step is the difference.
void BM_StepWorldOnlySameScene(benchmark::State& state) {
    engine::Log::setConsoleEcho(false);
    const Yard yard;
    engine::Engine eng;
    auto& physics = eng.addSystem(std::make_unique<engine::PhysicsSystem>());
    eng.registerScene("Yard", [&](engine::Scene& s) { buildYardScene(s, yard, kit::CarTuning::entry()); });
    eng.loadSceneNow("Yard");
    auto* car = eng.find("car")->getComponent<kit::VehicleController>();
    car->startEngine();
    car->controls().throttle = 1.0f;
    eng.tick(kStepS);
    eng.tick(kStepS); // the controls reach the car in a fixed update
    int step = 0;
    for (auto _ : state) {
        if (step++ % kEpisodeSteps == 0) car->car()->teleport(kCarStartWS, glm::quat(1, 0, 0, 0));
        physics.world().step(kStepS);
        benchmark::DoNotOptimize(physics.world().takeTriggerEvents());
    }
    state.counters["car_kmh"] = car->car()->speedKmh();
}
BENCHMARK(BM_StepWorldOnlySameScene)
    ->Iterations(6000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// ---- Bare Bullet ----

// Wheel rays that see solid bodies only: the default raycaster stops at the ghost gates.
struct SolidRaycaster : btVehicleRaycaster {
    btDynamicsWorld* world = nullptr;
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        ray.m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
        ray.m_collisionFilterMask = btBroadphaseProxy::StaticFilter;
        world->rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }
};

struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostPairs;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    btBoxShape tileShape{btVector3(kTileHalfM, 0.5f, kTileHalfM)};
    btBoxShape buildingShape{btVector3(3.0f, 2.0f, 4.0f)};
    std::vector<std::unique_ptr<btBoxShape>> triggerShapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;

    btBoxShape chassisBox;
    btCompoundShape chassisShape;
    std::unique_ptr<btDefaultMotionState> chassisMotion;
    std::unique_ptr<btRigidBody> chassis;
    SolidRaycaster raycaster;
    btRaycastVehicle::btVehicleTuning vehicleTuning;
    std::unique_ptr<btRaycastVehicle> vehicle;

    btCapsuleShape capsule{0.35f, 1.1f};
    btPairCachingGhostObject characterGhost;
    std::unique_ptr<btKinematicCharacterController> character;

    static btTransform at(glm::vec3 p) {
        return btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
    }

    void addStatic(btCollisionShape& shape, glm::vec3 p) {
        motions.push_back(std::make_unique<btDefaultMotionState>(at(p)));
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, motions.back().get(), &shape);
        info.m_friction = 0.6f;
        statics.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(statics.back().get(), btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }

    explicit BareWorld(const Yard& yard, const kit::CarTuning& t)
        : chassisBox(btVector3(t.chassisHalfExtentsM.x, t.chassisHalfExtentsM.y, t.chassisHalfExtentsM.z)) {
        world.setGravity(btVector3(0, -9.81f, 0));
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        for (const Yard::Box& b : yard.tiles)
            addStatic(tileShape, b.centreWS);
        for (const Yard::Box& b : yard.buildings)
            addStatic(buildingShape, b.centreWS);
        for (const Yard::Box& b : yard.triggers) {
            triggerShapes.push_back(std::make_unique<btBoxShape>(btVector3(b.halfM.x, b.halfM.y, b.halfM.z)));
            auto ghost = std::make_unique<btPairCachingGhostObject>();
            ghost->setCollisionShape(triggerShapes.back().get());
            ghost->setWorldTransform(at(b.centreWS));
            ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(ghost.get(), btBroadphaseProxy::SensorTrigger,
                                     btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::CharacterFilter);
            ghosts.push_back(std::move(ghost));
        }

        // The car: the same box, mass and wheels as the kit's entry car, a constant drive force.
        chassisShape.addChildShape(at({0.0f, t.chassisRaiseM, 0.0f}), &chassisBox);
        btVector3 inertia(0, 0, 0);
        chassisShape.calculateLocalInertia(t.massKg, inertia);
        chassisMotion = std::make_unique<btDefaultMotionState>(at(kCarStartWS));
        btRigidBody::btRigidBodyConstructionInfo info(t.massKg, chassisMotion.get(), &chassisShape, inertia);
        info.m_friction = 0.5f;
        info.m_angularDamping = 0.05f;
        chassis = std::make_unique<btRigidBody>(info);
        chassis->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(chassis.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        raycaster.world = &world;
        vehicleTuning.m_suspensionStiffness = t.suspensionStiffness;
        vehicleTuning.m_suspensionCompression = t.dampingCompression;
        vehicleTuning.m_suspensionDamping = t.dampingRelaxation;
        vehicleTuning.m_maxSuspensionTravelCm = t.suspensionTravelM * 100.0f;
        vehicleTuning.m_frictionSlip = t.frictionSlip;
        vehicleTuning.m_maxSuspensionForce = t.massKg * 9.81f * t.suspensionForceLimitG;
        vehicle = std::make_unique<btRaycastVehicle>(vehicleTuning, chassis.get(), &raycaster);
        vehicle->setCoordinateSystem(0, 1, 2);
        const btVector3 down(0, -1, 0), axle(-1, 0, 0);
        const float y = t.wheelConnectionYM;
        const btVector3 points[4] = {{-t.halfTrackM, y, t.frontAxleZM},
                                     {t.halfTrackM, y, t.frontAxleZM},
                                     {-t.halfTrackM, y, t.rearAxleZM},
                                     {t.halfTrackM, y, t.rearAxleZM}};
        for (int i = 0; i < 4; ++i) {
            btWheelInfo& w = vehicle->addWheel(points[i], down, axle, t.suspensionRestM, t.wheelRadiusM,
                                               vehicleTuning, i < 2);
            w.m_rollInfluence = t.rollInfluence;
        }
        world.addAction(vehicle.get());

        // The walker: Bullet's own kinematic character on a ghost capsule.
        characterGhost.setCollisionShape(&capsule);
        characterGhost.setWorldTransform(at(kRigStartWS + glm::vec3(0.0f, 0.9f, 0.0f)));
        characterGhost.setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
        character = std::make_unique<btKinematicCharacterController>(&characterGhost, &capsule, 0.35f,
                                                                     btVector3(0, 1, 0));
        // The constructor lays a Y capsule down when up is +Y: stand it up again.
        characterGhost.setWorldTransform(at(kRigStartWS + glm::vec3(0.0f, 0.9f, 0.0f)));
        world.addCollisionObject(&characterGhost, btBroadphaseProxy::CharacterFilter,
                                 btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter |
                                     btBroadphaseProxy::SensorTrigger);
        world.addAction(character.get());
    }

    ~BareWorld() {
        world.removeAction(character.get());
        world.removeCollisionObject(&characterGhost);
        world.removeAction(vehicle.get());
        world.removeRigidBody(chassis.get());
        for (auto& g : ghosts)
            world.removeCollisionObject(g.get());
        for (auto& b : statics)
            world.removeRigidBody(b.get());
    }

    void resetCar() {
        chassis->setWorldTransform(at(kCarStartWS));
        chassisMotion->setWorldTransform(at(kCarStartWS));
        chassis->setLinearVelocity(btVector3(0, 0, 0));
        chassis->setAngularVelocity(btVector3(0, 0, 0));
        vehicle->resetSuspension();
    }

    // What a game does with its ghosts every step, at the least: reads who is inside.
    int overlapsNow() {
        int n = 0;
        for (auto& g : ghosts)
            n += g->getNumOverlappingObjects();
        return n;
    }
};

// The bare world with the same drive rhythm as EngineYard.
struct BareYard {
    kit::CarTuning tuning = kit::CarTuning::entry();
    BareWorld bare;
    float driveN = 0.0f;
    int steps = 0;
    long overlaps = 0;
    double topKmh = 0.0;

    explicit BareYard(const Yard& yard) : bare(yard, tuning) {
        // About what the entry car's first gear pushes with at full throttle (no gearbox here).
        driveN = tuning.torqueAt(tuning.launchRpm) * tuning.gearRatios.front() * tuning.finalDrive *
                 tuning.drivetrainEfficiency / tuning.wheelRadiusM / 2.0f;
        bare.world.stepSimulation(kStepS, 0, kStepS);
    }
    double step() {
        if (steps % kEpisodeSteps == 0 && steps > 0) {
            topKmh = std::max(topKmh, static_cast<double>(bare.vehicle->getCurrentSpeedKmHour()));
            bare.resetCar();
        }
        const float dir = (steps / kRigLegSteps) % 2 == 0 ? 1.0f : -1.0f;
        bare.character->setWalkDirection(btVector3(0, 0, dir * 2.5f * kStepS));
        for (int w = 0; w < 2; ++w)
            bare.vehicle->applyEngineForce(driveN, w);
        ++steps;
        const auto t0 = std::chrono::steady_clock::now();
        bare.world.stepSimulation(kStepS, 0, kStepS);
        overlaps += bare.overlapsNow();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

void BM_StepBareBullet(benchmark::State& state) {
    const Yard yard;
    BareYard y(yard);
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const double s = y.step();
        state.SetIterationTime(s);
        us.push_back(s * 1e6);
    }
    state.counters["step_med_us"] = medianOf(us);
    state.counters["car_top_kmh"] =
        std::max(y.topKmh, static_cast<double>(y.bare.vehicle->getCurrentSpeedKmHour()));
    state.counters["overlaps_per_step"] = static_cast<double>(y.overlaps) / std::max(1, y.steps);
}
BENCHMARK(BM_StepBareBullet)
    ->UseManualTime()
    ->Iterations(6000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Both worlds in one loop, a step of each per iteration, so a change of machine load hits
// both alike: the ratio of the medians is the figure to read.
void BM_StepRatioEngineOverBare(benchmark::State& state) {
    const Yard yard;
    EngineYard ours(yard);
    BareYard bare(yard);
    std::vector<double> oursUs, bareUs;
    for (auto _ : state) {
        const double a = ours.step();
        const double b = bare.step();
        state.SetIterationTime(a + b);
        oursUs.push_back(a * 1e6);
        bareUs.push_back(b * 1e6);
    }
    const double o = medianOf(oursUs), b = medianOf(bareUs);
    state.counters["engine_med_us"] = o;
    state.counters["bare_med_us"] = b;
    state.counters["ratio"] = b > 0.0 ? o / b : 0.0;
}
BENCHMARK(BM_StepRatioEngineOverBare)
    ->UseManualTime()
    ->Iterations(6000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// ---- The three tunings on a long straight ----

void BM_TuningStraightLine(benchmark::State& state, kit::CarTuning tuning) {
    double topKmh = 0.0, to100S = -1.0, toTopS = 0.0;
    std::vector<double> kmhByStep;
    for (auto _ : state) {
        engine::PhysicsWorld world;
        engine::BodyDef ground;
        ground.shape = engine::ShapeDef::plane({0, 1, 0}, 0.0f);
        world.createBody(ground);
        kit::Car car(world, tuning, {0.0f, 0.6f, 0.0f});
        for (int i = 0; i < 60; ++i)
            world.step(kStepS); // settle on the springs
        car.startEngine();
        car.controls().throttle = 1.0f;
        topKmh = 0.0;
        to100S = -1.0;
        kmhByStep.clear();
        // Ninety seconds flat out: every stock car has long stopped gaining by then.
        for (int i = 1; i <= 90 * 60; ++i) {
            world.step(kStepS);
            const double kmh = car.speedKmh();
            if (to100S < 0.0 && kmh >= 100.0) to100S = i * kStepS;
            kmhByStep.push_back(kmh);
            topKmh = std::max(topKmh, kmh);
        }
        // When it got within 1 % of its top speed.
        for (std::size_t i = 0; i < kmhByStep.size(); ++i)
            if (kmhByStep[i] >= 0.99 * topKmh) {
                toTopS = static_cast<double>(i + 1) * kStepS;
                break;
            }
        benchmark::DoNotOptimize(topKmh);
    }
    state.counters["top_kmh"] = topKmh;
    state.counters["t_0_100_s"] = to100S; // -1: never reached 100 km/h
    state.counters["t_to_99pct_top_s"] = toTopS;
}
BENCHMARK_CAPTURE(BM_TuningStraightLine, entry, kit::CarTuning::entry())
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TuningStraightLine, medium, kit::CarTuning::medium())
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TuningStraightLine, sports, kit::CarTuning::sports())
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
