// A wandering person in a running engine: it strolls about its area and stays in it, stops
// and resumes when told, and never walks through a wall, off a floor's edge or through
// someone standing in its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "kit/wander/npc_wander.h"

namespace {

using engine::Collider;
using engine::Engine;
using engine::GameObject;
using engine::Scene;

// run turns seconds into ticks with the same 60, so the two must change together.
constexpr float kFrame = 1.0f / 60.0f;

// Position is the box's centre and size its full extent: centre y -0.5 with height 1 puts a
// floor's top at y 0. No RigidBody is added, so the box stays put as scenery.
GameObject& addBox(Scene& s, const char* name, glm::vec3 centre, glm::vec3 size) {
    GameObject& go = s.createObject(name);
    go.transform().setPosition(centre);
    go.addComponent<Collider>().setBox(size);
    return go;
}

// A person on a 20 × 20 m floor (top at y 0) strolling about x, z in -8..8.
class WanderTest : public ::testing::Test {
  protected:
    // A fresh engine each time, so one test can try several rooms.
    void build(const std::function<void(Scene&)>& extra, glm::vec3 start = {0, 0, 0}) {
        // The old engine is destroyed by this assignment, leaving person and wander dangling until
        // they are looked up again below.
        m_engine = std::make_unique<Engine>();
        Engine& engine = *m_engine;
        engine.addSystem(std::make_unique<engine::PhysicsSystem>());
        // The builder is kept by the engine, so extra and start are captured by value.
        engine.registerScene("Room", [extra, start](Scene& s) {
            extra(s);
            GameObject& p = s.createObject("person");
            p.transform().setPosition(start);
            // The capsule's centre sits half its 1.7 m height up, so the object's position is the
            // point between its feet.
            p.addComponent<Collider>().setCapsule(0.3f, 1.7f, {0, 0.85f, 0});
            p.addComponent<engine::RigidBody>().setKinematic(true);
            auto& w = p.addComponent<kit::NpcWander>();
            w.areaMinXZ = {-8, -8};
            w.areaMaxXZ = {8, 8};
            w.restMinS = 0.2f;
            w.restMaxS = 0.6f;
            w.walkSpeedMs = 2.0f;
        });
        // ASSERT_TRUE returns from the enclosing function, which is why build must return void.
        ASSERT_TRUE(engine.loadSceneNow("Room"));
        person = engine.find("person");
        wander = person->getComponent<kit::NpcWander>();
    }
    // Runs for a while; calls `check` with the feet after every frame.
    void run(float seconds, const std::function<void(glm::vec3)>& check = {}) {
        // The cast drops a partial frame; 60 seconds gives 3600 ticks.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            m_engine->tick(kFrame);
            if (check) check(person->transform().position());
        }
    }
    glm::vec3 feet() const { return person->transform().position(); }

    std::unique_ptr<Engine> m_engine;
    GameObject* person = nullptr;
    kit::NpcWander* wander = nullptr;
};

TEST_F(WanderTest, StrollsAboutItsAreaAndStaysInIt) {
    build([](Scene& s) { addBox(s, "floor", {0, -0.5f, 0}, {20, 1, 20}); });
    // Inverted bounds, so the first sample replaces both. The y of these vectors holds world z.
    glm::vec2 lo(1e9f), hi(-1e9f);
    run(60.0f, [&](glm::vec3 p) {
        lo = glm::min(lo, glm::vec2(p.x, p.z));
        hi = glm::max(hi, glm::vec2(p.x, p.z));
        EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    });
    EXPECT_GE(lo.x, -8.0f - 1e-3f);
    EXPECT_LE(hi.x, 8.0f + 1e-3f);
    EXPECT_GT(hi.x - lo.x, 6.0f) << "it got about";
    EXPECT_GT(hi.y - lo.y, 6.0f);
}

TEST_F(WanderTest, StopsWhenToldAndWalksOnWhenResumed) {
    build([](Scene& s) { addBox(s, "floor", {0, -0.5f, 0}, {20, 1, 20}); });
    run(3.0f);
    wander->stopMovement();
    // Taken right after the stop with no tick between, so the exact comparison below also rules
    // out a last step of drift.
    const glm::vec3 held = feet();
    const float yaw = person->transform().yawDeg();
    run(5.0f);
    EXPECT_EQ(feet(), held);
    EXPECT_EQ(person->transform().yawDeg(), yaw);
    wander->wander();
    wander->resumeMovement();
    run(5.0f);
    EXPECT_GT(glm::distance(feet(), held), 0.5f);
}

// Each case puts something in the area the person must respect, and the rule it must keep.
struct Obstacle {
    const char* what;
    std::function<void(Scene&)> build;
    std::function<bool(glm::vec3)> allowed;
};

TEST_F(WanderTest, NeverCrossesAWallFallsOffAnEdgeOrWalksThroughSomeone) {
    const Obstacle cases[] = {
        {"a wall across the area",
         [](Scene& s) {
             addBox(s, "floor", {0, -0.5f, 0}, {20, 1, 20});
             // As wide as the floor, so there is no way round. Its near face is at z 1.85; the
             // limit of 1.6 leaves 0.05 m of slack on the 0.3 m body radius.
             addBox(s, "wall", {0, 1.5f, 2.0f}, {20, 3, 0.3f});
         },
         [](glm::vec3 p) { return p.z < 2.0f - 0.15f - 0.25f; }},
        {"a floor that ends at z 2 (a landing over a stairwell)",
         [](Scene& s) {
             // The floor spans z -10 to 2 while the wander area reaches z 8, so part of the area
             // has no ground.
             addBox(s, "floor", {0, -0.5f, -4.0f}, {20, 1, 12});
         },
         [](glm::vec3 p) { return p.z < 2.0f && p.y > -0.01f; }},
        {"someone standing in the middle",
         [](Scene& s) {
             addBox(s, "floor", {0, -0.5f, 0}, {20, 1, 20});
             GameObject& other = s.createObject("player");
             other.transform().setPosition({0, 0, 0});
             // Radii of 0.35 and 0.3 touch at 0.65 m between centres; the rule tolerates 0.02 m of
             // overlap.
             other.addComponent<Collider>().setCapsule(0.35f, 1.8f, {0, 0.9f, 0});
             other.addComponent<engine::RigidBody>().setKinematic(true);
         },
         [](glm::vec3 p) { return glm::length(glm::vec2(p.x, p.z)) > 0.35f + 0.3f - 0.02f; }},
    };
    for (const Obstacle& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts on the floor and clear of the obstacle in all three cases.
        build(c.build, {-4, 0, -4});
        int broken = 0;
        float travelled = 0.0f;
        glm::vec3 last = feet();
        run(60.0f, [&](glm::vec3 p) {
            // A broken frame adds 1, so a long violation yields one failure with its frame count.
            broken += !c.allowed(p);
            travelled += glm::distance(p, last);
            last = p;
        });
        EXPECT_EQ(broken, 0);
        // Standing still would satisfy the rules too, so a path length is demanded: 20 m of the
        // 120 m that 2 m/s could cover in a minute.
        EXPECT_GT(travelled, 20.0f) << "it kept strolling";
    }
}

} // namespace
