// One fixed physics step of a busy yard: a car on raycast wheels pushed by a constant drive
// force, 300 static boxes, 40 trigger volumes and a walker (a kinematic capsule moved along its
// path). Timed through the engine (components, the physics system, our wheel wrapper, trigger
// delivery) and as a bare Bullet world doing the same work (the same bodies, the kit's car
// tuning and wheels, the same forces and moves, ghost objects for the triggers, the same
// broadphase settings and pair filtering as ours), in the same run, so the ratio says what our
// layers cost; the ratio case checks that both worlds end in the same place. The car's driver
// logic (gearbox, drag) and the player rig are game work and stay out of both. A last case
// drives each stock tuning down a long flat plane and reports its top speed and 0-100 km/h time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <cstdio>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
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
#include "engine/physics/raycast_vehicle.h"
#include "engine/physics/rigid_body.h"
#include "kit/vehicle/car.h"
#include "kit/vehicle/car_tuning.h"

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
constexpr float kWalkMps = 2.5f;
constexpr float kWalkerRadiusM = 0.35f;
constexpr float kWalkerHeightM = 1.8f;

// About what the entry car's first gear pushes with at full throttle, per front wheel.
float driveForceN(const kit::CarTuning& t) {
    return t.torqueAt(t.launchRpm) * t.gearRatios.front() * t.finalDrive * t.drivetrainEfficiency / t.wheelRadiusM /
           2.0f;
}

// Where the walker stands after `steps` steps: four seconds one way, four back.
glm::vec3 walkerAt(int steps) {
    const int leg = steps / kRigLegSteps, into = steps % kRigLegSteps;
    const float along = (leg % 2 == 0 ? into : kRigLegSteps - into) * kWalkMps * kStepS;
    return kRigStartWS + glm::vec3(0.0f, kWalkerHeightM * 0.5f, along);
}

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

// The kit's chassis and wheels with a constant drive force: the car without its driver logic.
class ConstantDriveCar : public engine::Component {
  public:
    explicit ConstantDriveCar(kit::CarTuning tuning) : m_tuning(std::move(tuning)) {}
    void awake() override {
        auto& collider = gameObject().addComponent<engine::Collider>();
        collider.setBox(m_tuning.chassisHalfExtentsM * 2.0f, {0.0f, m_tuning.chassisRaiseM, 0.0f});
        collider.friction = 0.5f;
        m_body = &gameObject().addComponent<engine::RigidBody>();
        m_body->massKg = m_tuning.massKg;
        m_body->allowSleep = false;
        collider.rebuild();
        const float forceN = driveForceN(m_tuning);
        m_wheels = std::make_unique<engine::RaycastVehicle>(
            engine().system<engine::PhysicsSystem>()->world(), collider.bodyId(), kit::Car::wheelsDef(m_tuning),
            [this, forceN](float dtS) {
                m_wheels->setEngineForce(0, forceN);
                m_wheels->setEngineForce(1, forceN);
                m_wheels->update(dtS);
            });
    }
    void onDestroy() override { m_wheels.reset(); }
    void restart() {
        m_body->teleport(kCarStartWS, glm::quat(1, 0, 0, 0));
        m_wheels->resetSuspension();
    }
    float speedKmh() const { return glm::length(m_body->velocity()) * 3.6f; }

  private:
    kit::CarTuning m_tuning;
    engine::RigidBody* m_body = nullptr;
    std::unique_ptr<engine::RaycastVehicle> m_wheels;
};

// A kinematic capsule walked along walkerAt() by its transform, once per fixed step.
class Walker : public engine::Component {
  public:
    void awake() override {
        gameObject().addComponent<engine::Collider>().setCapsule(kWalkerRadiusM, kWalkerHeightM);
        gameObject().addComponent<engine::RigidBody>().setKinematic(true);
    }
    void fixedUpdate() override { transform().setPosition(walkerAt(++steps)); }
    int steps = 0;
};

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
    car.addComponent<ConstantDriveCar>(tuning);
    engine::GameObject& player = s.createObject("player");
    player.setTag("Player");
    player.transform().setPosition(walkerAt(0));
    player.addComponent<Walker>();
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
    ConstantDriveCar* car = nullptr;
    engine::GameObject* walker = nullptr;
    std::vector<engine::BodyId> gates;
    int steps = 0;
    long overlaps = 0;
    double topKmh = 0.0;

    explicit EngineYard(const Yard& yard) {
        engine::Log::setConsoleEcho(false);
        physics = &eng.addSystem(std::make_unique<engine::PhysicsSystem>());
        eng.registerScene("Yard",
                          [&](engine::Scene& s) { buildYardScene(s, yard, kit::CarTuning::entry()); });
        eng.loadSceneNow("Yard");
        car = eng.find("car")->getComponent<ConstantDriveCar>();
        walker = eng.find("player");
        for (const auto& go : eng.activeScene()->objects())
            if (go->name() == "gate") gates.push_back(go->getComponent<engine::Collider>()->bodyId());
        eng.tick(kStepS); // start()
    }
    // Seconds the step took; the episode reset stays outside.
    double step() {
        if (steps % kEpisodeSteps == 0 && steps > 0) {
            topKmh = std::max(topKmh, static_cast<double>(car->speedKmh()));
            car->restart();
        }
        ++steps;
        const auto t0 = std::chrono::steady_clock::now();
        eng.tick(kStepS);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        overlaps += overlapsNow();
        return s;
    }
    int overlapsNow() const {
        const engine::BodyId carBody = car->gameObject().getComponent<engine::Collider>()->bodyId();
        const engine::BodyId walkerBody = walker->getComponent<engine::Collider>()->bodyId();
        int n = 0;
        for (engine::BodyId g : gates)
            n += physics->world().isInside(g, carBody) + physics->world().isInside(g, walkerBody);
        return n;
    }
    glm::vec3 carAt() const { return car->transform().position(); }
    glm::vec3 walkerNow() const { return walker->transform().position(); }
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
    auto* car = eng.find("car")->getComponent<ConstantDriveCar>();
    eng.tick(kStepS);
    int step = 0;
    for (auto _ : state) {
        if (step++ % kEpisodeSteps == 0) car->restart();
        physics.world().step(kStepS);
        benchmark::DoNotOptimize(physics.world().takeTriggerEvents());
    }
    state.counters["car_kmh"] = car->speedKmh();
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

// The pair economy our world keeps, written for the bare one so both ask Bullet for the same
// work (with the boxes of bodies at rest left alone, below): no pairs between bodies the solver never moves (the walker against the ground), and
// no contacts worked out for the ghosts' pairs (overlapsNow tests those itself).
struct MovedPairsOnly : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
            return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!a->hasContactResponse() || !b->hasContactResponse()) return true; // a ghost keeps its pairs
        return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
    }
};
// Only in the step: the contact tests of the ghosts go through the dispatcher too.
void solidPairsOnly(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->hasContactResponse() && b->hasContactResponse())
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    MovedPairsOnly pairFilter;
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

    btCapsuleShape capsule{kWalkerRadiusM, kWalkerHeightM - 2.0f * kWalkerRadiusM};
    std::unique_ptr<btDefaultMotionState> walkerMotion;
    std::unique_ptr<btRigidBody> walker;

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
        world.setForceUpdateAllAabbs(false); // as ours: boxes of what does not move stay put
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
        dispatcher.setNearCallback(solidPairsOnly);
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
                                     btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::KinematicFilter);
            ghosts.push_back(std::move(ghost));
        }

        // The car: the kit's entry chassis and wheels, a constant drive force.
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
        const engine::RaycastVehicleDef wheels = kit::Car::wheelsDef(t);
        vehicleTuning.m_suspensionStiffness = wheels.suspensionStiffness;
        vehicleTuning.m_suspensionCompression = wheels.suspensionCompression;
        vehicleTuning.m_suspensionDamping = wheels.suspensionDamping;
        vehicleTuning.m_maxSuspensionTravelCm = wheels.maxSuspensionTravelM * 100.0f;
        vehicleTuning.m_frictionSlip = wheels.frictionSlip;
        vehicleTuning.m_maxSuspensionForce = wheels.maxSuspensionForceN;
        vehicle = std::make_unique<btRaycastVehicle>(vehicleTuning, chassis.get(), &raycaster);
        vehicle->setCoordinateSystem(0, 1, 2);
        const btVector3 down(0, -1, 0), axle(-1, 0, 0);
        for (const engine::RaycastWheelDef& w : wheels.wheels) {
            btWheelInfo& info = vehicle->addWheel(btVector3(w.mountCS.x, w.mountCS.y, w.mountCS.z), down, axle,
                                                  w.suspensionRestM, w.radiusM, vehicleTuning, w.steered);
            info.m_rollInfluence = w.rollInfluence;
        }
        vehicle->resetSuspension();
        world.addAction(vehicle.get());

        // The walker: a kinematic capsule moved along its path.
        walkerMotion = std::make_unique<btDefaultMotionState>(at(walkerAt(0)));
        btRigidBody::btRigidBodyConstructionInfo walkerInfo(0.0f, walkerMotion.get(), &capsule);
        walker = std::make_unique<btRigidBody>(walkerInfo);
        walker->setCollisionFlags(walker->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        walker->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(walker.get(), btBroadphaseProxy::KinematicFilter,
                           btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::SensorTrigger);
    }

    ~BareWorld() {
        world.removeRigidBody(walker.get());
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

    // What a game does with its ghosts every step, at the least: who is really inside (the
    // ghost's pairs are bounding-box overlaps; a contact test makes them exact, as ours are).
    int overlapsNow() {
        struct Touch : btCollisionWorld::ContactResultCallback {
            bool hit = false;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                if (cp.getDistance() <= btScalar(0.001)) hit = true;
                return 0;
            }
        };
        int n = 0;
        for (auto& g : ghosts)
            for (int i = 0; i < g->getNumOverlappingObjects(); ++i) {
                Touch touch;
                world.contactPairTest(g.get(), g->getOverlappingObject(i), touch);
                n += touch.hit;
            }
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

    // The first step stands for the engine's start-up frame, which walks the walker once.
    explicit BareYard(const Yard& yard) : bare(yard, tuning), driveN(driveForceN(tuning)) {
        bare.walkerMotion->setWorldTransform(BareWorld::at(walkerAt(1)));
        bare.world.stepSimulation(kStepS, 0, kStepS);
    }
    double step() {
        if (steps % kEpisodeSteps == 0 && steps > 0) {
            topKmh = std::max(topKmh, static_cast<double>(speedKmh()));
            bare.resetCar();
        }
        for (int w = 0; w < 2; ++w)
            bare.vehicle->applyEngineForce(driveN, w);
        ++steps;
        const auto t0 = std::chrono::steady_clock::now();
        bare.walkerMotion->setWorldTransform(BareWorld::at(walkerAt(steps + 1)));
        bare.world.stepSimulation(kStepS, 0, kStepS);
        overlaps += bare.overlapsNow();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    float speedKmh() const { return bare.chassis->getLinearVelocity().length() * 3.6f; }
    glm::vec3 carAt() const {
        const btVector3& p = bare.chassis->getWorldTransform().getOrigin();
        return {p.x(), p.y(), p.z()};
    }
    glm::vec3 walkerNow() const {
        const btVector3& p = bare.walker->getWorldTransform().getOrigin();
        return {p.x(), p.y(), p.z()};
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
    state.counters["car_top_kmh"] = std::max(y.topKmh, static_cast<double>(y.speedKmh()));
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
    // The same work: both cars and walkers end where the other's do, with the same triggers hit.
    const float carApartM = glm::distance(ours.carAt(), bare.carAt());
    const float walkerApartM = glm::distance(ours.walkerNow(), bare.walkerNow());
    const float kmhApart = std::abs(ours.car->speedKmh() - bare.speedKmh());
    state.counters["car_apart_m"] = carApartM;
    state.counters["car_kmh_apart"] = kmhApart;
    state.counters["overlaps_engine"] = static_cast<double>(ours.overlaps);
    state.counters["overlaps_bare"] = static_cast<double>(bare.overlaps);
    if (carApartM > 0.5f || kmhApart > 1.0f || walkerApartM > 0.01f ||
        std::abs(ours.overlaps - bare.overlaps) > ours.overlaps / 100) {
        char why[200];
        std::snprintf(why, sizeof why, "the worlds did different work: cars %.2f m and %.2f km/h apart, "
                      "walkers %.3f m, overlaps %ld vs %ld", carApartM, kmhApart, walkerApartM, ours.overlaps,
                      bare.overlaps);
        state.SkipWithError(why);
    }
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
