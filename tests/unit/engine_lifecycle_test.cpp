// The lifecycle contract components rely on: who is called, in which order, how often,
// and what deferred destruction and scene loads guarantee.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/singleton.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Scene;

// The list is a function-local static, built on first use and shared by all components in these
// tests, so entries from different objects land in one sequence and their relative order can be
// checked.
std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

// Writes each hook it receives as "id:hook" into the shared list. The id is given by the test and
// need not match the name of the object.
class Probe : public engine::Component {
public:
    explicit Probe(std::string id) : m_id(std::move(id)) {}
    void awake() override { record("awake"); }
    void start() override { record("start"); }
    void update() override { record("update"); }
    void lateUpdate() override { record("late"); }
    void fixedUpdate() override { record("fixed"); }
    void onEnable() override { record("enable"); }
    void onDisable() override { record("disable"); }
    void onDestroy() override { record("destroy"); }

private:
    void record(const char* what) { calls().push_back(m_id + ":" + what); }
    std::string m_id;
};

// Compares whole entries, so the id counts too: "p:update" does not match "c:update".
int countOf(const std::string& entry) {
    int n = 0;
    for (const auto& c : calls()) n += c == entry;
    return n;
}

class EngineTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture, and so a new Engine, for each test. The call list is static
    // and outlives it, so it has to be emptied by hand.
    void SetUp() override { calls().clear(); }
    Engine engine;
};

TEST_F(EngineTest, AwakeAtBuildThenStartOnceBeforeTheFirstUpdateParentsFirst) {
    engine.registerScene("A", [](Scene& s) {
        GameObject& parent = s.createObject("parent");
        parent.addComponent<Probe>("p");
        s.createObject("child", &parent).addComponent<Probe>("c");
    });
    ASSERT_TRUE(engine.loadSceneNow("A"));
    // Awake and enable come as a pair for one component before the next one wakes. Start is absent
    // here: loading alone does not run it.
    EXPECT_EQ(calls(), (std::vector<std::string>{"p:awake", "p:enable", "c:awake", "c:enable"}));

    calls().clear();
    engine.tick(1.0f / 60.0f);
    // The tick works phase by phase, not object by object: both starts come before the first fixed
    // step, and each phase goes through parent and child before the next begins. A tick of 1/60 s
    // contains exactly one fixed step.
    const std::vector<std::string> firstFrame{"p:start", "c:start", "p:fixed", "c:fixed",
                                              "p:update", "c:update", "p:late", "c:late"};
    EXPECT_EQ(calls(), firstFrame);
    engine.tick(1.0f / 60.0f);
    // After the second tick start still stands at 1 while update has reached 2.
    EXPECT_EQ(countOf("p:start"), 1);
    EXPECT_EQ(countOf("p:update"), 2);
}

TEST_F(EngineTest, FixedStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    engine.registerScene("A", [](Scene& s) { s.createObject("o").addComponent<Probe>("o"); });
    engine.loadSceneNow("A");
    // One tick of 1/30 s holds two fixed steps of 1/60 s, though it is still a single frame with a
    // single update.
    engine.tick(1.0f / 30.0f);
    EXPECT_EQ(countOf("o:fixed"), 2);
    engine.time().setTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) engine.tick(1.0f / 60.0f);
    // Ten ticks at scale 0 add no scaled time, so the count stays at the 2 from before the pause.
    EXPECT_EQ(countOf("o:fixed"), 2);
    // 1 frame before the pause plus 10 during it.
    EXPECT_EQ(countOf("o:update"), 11) << "frames still run while paused";
    EXPECT_FLOAT_EQ(engine.time().deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), 1.0f / 60.0f);
}

TEST_F(EngineTest, InactiveObjectsGetNoCallsAndAwakeWhenFirstActivated) {
    GameObject* hidden = nullptr;
    engine.registerScene("A", [&](Scene& s) {
        hidden = &s.createObject("hidden");
        // Switched off before the probe is added, so the probe never sits on an active object
        // during the load and nothing may be recorded.
        hidden->setActive(false);
        hidden->addComponent<Probe>("h");
    });
    engine.loadSceneNow("A");
    engine.tick(1.0f / 60.0f);
    EXPECT_TRUE(calls().empty());

    hidden->setActive(true);
    engine.tick(1.0f / 60.0f);
    // Awake was held back by the inactive object, not dropped: it arrives with the first
    // activation, and start and update follow within the next tick.
    EXPECT_EQ(countOf("h:awake"), 1);
    EXPECT_EQ(countOf("h:start"), 1);
    EXPECT_EQ(countOf("h:update"), 1);
    hidden->setActive(false);
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(countOf("h:disable"), 1);
    // The update count stays at 1 because the tick above ran with the object switched off.
    EXPECT_EQ(countOf("h:update"), 1);
}

// activeInHierarchy is remembered between changes; every way the answer can change must reach it.
TEST_F(EngineTest, ActiveInHierarchyFollowsSwitchesAndReparenting) {
    engine.registerScene("A", [](Scene&) {});
    ASSERT_TRUE(engine.loadSceneNow("A"));
    Scene& s = *engine.activeScene();
    GameObject& root = s.createObject("root");
    GameObject& mid = s.createObject("mid", &root);
    GameObject& leaf = s.createObject("leaf", &mid);
    GameObject& other = s.createObject("other");
    EXPECT_TRUE(leaf.activeInHierarchy());
    // Two levels lie between the switch and leaf, so the change has to travel down the whole
    // subtree, not just to direct children.
    root.setActive(false);
    EXPECT_FALSE(leaf.activeInHierarchy());
    EXPECT_FALSE(mid.activeInHierarchy());
    leaf.setParent(&other); // out from under the switched-off root
    EXPECT_TRUE(leaf.activeInHierarchy());
    // The chain is now root, mid, other, leaf. Only other was moved, but leaf below it must lose
    // its active state as well.
    other.transform().setParent(&mid.transform()); // by the transform, under it again
    EXPECT_FALSE(leaf.activeInHierarchy());
    EXPECT_FALSE(other.activeInHierarchy());
    root.setActive(true);
    // With root on again, mid's own switch is what blocks other and leaf.
    mid.setActive(false);
    EXPECT_TRUE(root.activeInHierarchy());
    EXPECT_FALSE(leaf.activeInHierarchy());
    // Leaf comes along as a child of other, so both are free of mid, which remains switched off.
    other.setParent(nullptr);
    EXPECT_TRUE(other.activeInHierarchy());
    EXPECT_TRUE(leaf.activeInHierarchy());
    other.setActive(false);
    EXPECT_FALSE(leaf.activeInHierarchy());
    EXPECT_TRUE(root.activeInHierarchy());
}

class SelfDestroyer : public engine::Component {
public:
    int updates = 0;
    void update() override {
        ++updates;
        // The component is still inside its own update here, so the engine must not free the
        // object before this call has returned.
        engine().destroy(gameObject());
    }
};

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesGoNull) {
    // A handle instead of a pointer: it turns null once the object is freed, where a plain pointer
    // would dangle and could not be tested.
    engine::Ref<GameObject> victim;
    engine.registerScene("A", [&](Scene& s) {
        GameObject& go = s.createObject("victim");
        go.addComponent<SelfDestroyer>();
        s.createObject("child", &go).addComponent<Probe>("child");
        victim = go.ref();
    });
    engine.loadSceneNow("A");
    engine.tick(1.0f / 60.0f);
    EXPECT_FALSE(victim) << "gone after the frame";
    // Only the parent was passed to destroy; the child goes with it and gets its own onDestroy.
    EXPECT_EQ(engine.find("child"), nullptr);
    EXPECT_EQ(countOf("child:destroy"), 1);
    // Destroyed in the parent's update, before the child's turn: the child is not called again.
    EXPECT_EQ(countOf("child:update"), 0);
}

// Like a second copy of an app-wide manager: it removes its own object while it wakes.
class DuplicateManager : public engine::Component {
public:
    // The second entry is written after the destroy call, which shows that the component is still
    // alive until its awake has returned.
    void awake() override {
        calls().push_back("dup:awake-begin");
        engine().destroy(gameObject());
        calls().push_back("dup:awake-end");
    }
    void onDestroy() override { calls().push_back("dup:destroy"); }
};

TEST_F(EngineTest, DestroyDuringAwakeWaitsUntilTheAwakePassIsDone) {
    engine.registerScene("A", [](Scene& s) {
        GameObject& dup = s.createObject("dup");
        dup.addComponent<DuplicateManager>();
        // Added after the manager on the same object, so its turn to wake has not come when the
        // object is marked. A component that never woke gets no onDestroy either, which is why no
        // "sibling" entry appears in the expected list.
        dup.addComponent<Probe>("sibling");
        s.createObject("after").addComponent<Probe>("after");
    });
    ASSERT_TRUE(engine.loadSceneNow("A"));
    // The next object wakes in full before "dup:destroy" appears, so the removal waits for the
    // whole pass, not just for the current object.
    EXPECT_EQ(calls(), (std::vector<std::string>{"dup:awake-begin", "dup:awake-end", "after:awake", "after:enable",
                                                 "dup:destroy"}))
        << "freed after the pass, and its sibling never woke";
    EXPECT_EQ(engine.find("dup"), nullptr);

    // Outside a frame and outside a scene load: added to a live object.
    calls().clear();
    GameObject& late = engine.activeScene()->createObject("late");
    // No pass is running here, so the object is freed before addComponent returns. The reference
    // late and the one returned by this call must not be used afterwards.
    late.addComponent<DuplicateManager>();
    EXPECT_EQ(calls(), (std::vector<std::string>{"dup:awake-begin", "dup:awake-end", "dup:destroy"}));
    EXPECT_EQ(engine.find("late"), nullptr);
    // One more tick shows that the removals left the surviving object's updates intact.
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(countOf("after:update"), 1);
}

class Keeper : public engine::Component {
public:
    // Marks the object while the scene is loading, so it is already persistent before any later
    // load could remove it.
    void awake() override { engine().dontDestroyOnLoad(gameObject()); }
};

TEST_F(EngineTest, SceneLoadsAreDeferredAndPersistentObjectsSurvive) {
    engine.registerScene("A", [](Scene& s) {
        s.createObject("keeper").addComponent<Keeper>();
        s.createObject("local").addComponent<Probe>("local");
    });
    engine.registerScene("B", [](Scene& s) { s.createObject("b"); });
    engine.loadSceneNow("A");
    engine.tick(1.0f / 60.0f);

    // loadScene only queues the switch, and the next tick carries it out. loadSceneNow, used
    // above, has switched by the time it returns.
    engine.loadScene("B");
    EXPECT_EQ(engine.activeSceneName(), "A") << "not in the middle of a frame";
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(engine.activeSceneName(), "B");
    EXPECT_NE(engine.find("keeper"), nullptr);
    EXPECT_EQ(engine.find("local"), nullptr);
    // Exactly one onDestroy: the old scene's object is told once that it goes.
    EXPECT_EQ(countOf("local:destroy"), 1);

    engine::ScopedLogCapture log;
    // An unknown name is accepted here and reported by the time the tick is over; the current
    // scene stays loaded rather than being torn down for nothing.
    engine.loadScene("Nowhere");
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(engine.activeSceneName(), "B");
    EXPECT_TRUE(log.sink.contains("Scene not found: Nowhere"));
}

// A kept object takes the scene's meshes it draws or collides with along; the rest go with the scene.
TEST_F(EngineTest, AKeptObjectKeepsTheMeshesItDrawsAndCollidesWith) {
    // Filled in by the scene builder through the reference capture and read again after scene B
    // has replaced A.
    engine::MeshId drawn, solid, left;
    engine.registerScene("A", [&](Scene& s) {
        drawn = s.addMesh(engine::MeshBuilder::box(glm::vec3(1.0f)));
        solid = s.addMesh(engine::MeshBuilder::box(glm::vec3(2.0f)));
        left = s.addMesh(engine::MeshBuilder::box(glm::vec3(3.0f)));
        GameObject& keeper = s.createObject("keeper");
        // The chain is keeper, look, ground, and only keeper is marked as persistent. Its meshes
        // hang on a child and a grandchild, so the search for meshes to keep has to cover the
        // whole subtree.
        GameObject& look = s.createObject("look", &keeper);
        look.addComponent<engine::MeshRenderer>(drawn, engine::Material{});
        GameObject& ground = s.createObject("ground", &look);
        ground.addComponent<engine::Collider>().setMesh(solid);
        keeper.addComponent<Keeper>();
        s.createObject("local").addComponent<engine::MeshRenderer>(left, engine::Material{});
    });
    engine.registerScene("B", [](Scene& s) { s.createObject("b"); });
    {
        engine::ScopedLogCapture quiet; // no physics here: the collider only says so
        ASSERT_TRUE(engine.loadSceneNow("A"));
        ASSERT_TRUE(engine.loadSceneNow("B"));
    }
    ASSERT_NE(engine.find("ground"), nullptr);
    EXPECT_NE(engine.meshes().get(drawn), nullptr);
    EXPECT_NE(engine.meshes().get(solid), nullptr) << "the collider's mesh went with the old scene";
    // The sole user of this mesh was "local", which went with scene A.
    EXPECT_EQ(engine.meshes().get(left), nullptr);
}

// Passing the class to its own base lets the base return a Lonely pointer and put the class name
// into its log line.
class Lonely : public engine::Component, public engine::SceneSingleton<Lonely> {};

TEST_F(EngineTest, SearchingSingletonFindsStoresOrLogsItsClassName) {
    engine.registerScene("Empty", [](Scene& s) { s.createObject("nothing"); });
    engine.registerScene("WithOne", [](Scene& s) { s.createObject("one").addComponent<Lonely>(); });
    engine.loadSceneNow("Empty");
    {
        engine::ScopedLogCapture log;
        EXPECT_EQ(Lonely::Instance(), nullptr);
        // A failed search gives null and one log line instead of a crash, so callers have to test
        // the result.
        EXPECT_EQ(log.sink.count("Lonely Instance Error"), 1);
    }
    engine.loadSceneNow("WithOne");
    engine::ScopedLogCapture log;
    Lonely* found = Lonely::Instance();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Lonely::Instance(), found);
    // Neither a successful search nor the repeated call may log anything.
    EXPECT_TRUE(log.sink.lines().empty());
    // Replacing the scene frees the object behind found. The singleton has to forget its stored
    // pointer then, or the next lookup would hand out a dangling one.
    engine.loadSceneNow("Empty");
    EXPECT_EQ(Lonely::TryInstance(), nullptr) << "the stored instance died with its scene";
}

class Waiter : public engine::Component {
public:
    std::vector<std::string> fired;
    // Both waits have the same length; the third argument of the second one selects unscaled time.
    // At a scale other than 1 they therefore fire at different moments.
    void start() override {
        after(1.0f, [this] { fired.push_back("scaled"); });
        after(1.0f, [this] { fired.push_back("unscaled"); }, true);
    }
};

TEST_F(EngineTest, TimedWaitsUseScaledTimeAndDieWithTheirOwner) {
    Waiter* waiter = nullptr;
    engine.registerScene("A", [&](Scene& s) { waiter = &s.createObject("w").addComponent<Waiter>(); });
    engine.loadSceneNow("A");
    // Set before the first tick, because the waits begin in start, which runs inside that tick.
    engine.time().setTimeScale(0.5f);
    // 61 ticks are about 1.02 s of real time but only 0.51 s at scale 0.5, so just the unscaled
    // wait is due. The one tick beyond 60 leaves room for rounding and for the frame in which the
    // waits begin.
    for (int i = 0; i < 61; ++i) engine.tick(1.0f / 60.0f);
    EXPECT_EQ(waiter->fired, std::vector<std::string>{"unscaled"});
    // 121 ticks in total give about 1.01 s of scaled time, which is enough for the second wait.
    for (int i = 0; i < 60; ++i) engine.tick(1.0f / 60.0f);
    EXPECT_EQ(waiter->fired, (std::vector<std::string>{"unscaled", "scaled"}));

    // A wait whose owner is destroyed never runs.
    bool ran = false;
    // At scale 0.5 this wait would need 0.2 s, or 12 ticks. The 30 ticks below are well past that,
    // so a flag still false means the wait was dropped and not merely late.
    waiter->after(0.1f, [&] { ran = true; });
    engine.destroy(waiter->gameObject());
    for (int i = 0; i < 30; ++i) engine.tick(1.0f / 60.0f);
    EXPECT_FALSE(ran);
}

// The engine calls only the hooks a component's type overrides, also through a base class, and
// objects made or removed between frames join or leave the calls at once, in creation order.
class Counter : public engine::Component {
public:
    // Uses the object's name rather than an id, so the entries tell which object was called.
    void update() override { calls().push_back(gameObject().name() + ":update"); }
};
// Declares no update of its own: a check of the class's own members alone would miss the hook it
// gets from Counter.
class CounterByInheritance : public Counter {};
class Quiet : public engine::Component {};

TEST_F(EngineTest, UpdatesReachInheritedHooksAndFollowObjectsMadeAndDestroyed) {
    engine.registerScene("A", [](Scene& s) {
        s.createObject("a").addComponent<CounterByInheritance>();
        // A hundred objects without hooks surround the one that has one; the expected list holds
        // just the entry of "a".
        for (int i = 0; i < 100; ++i)
            s.createObject("idle").addComponent<Quiet>();
    });
    ASSERT_TRUE(engine.loadSceneNow("A"));
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(calls(), (std::vector<std::string>{"a:update"}));
    calls().clear();
    GameObject& b = engine.activeScene()->createObject("b");
    // A component without hooks comes first on the object, so the engine must look at each
    // component and not judge the object by one of them.
    b.addComponent<Quiet>();
    b.addComponent<Counter>();
    engine.tick(1.0f / 60.0f); // b starts this frame
    engine.tick(1.0f / 60.0f);
    // In both frames a comes before b, the order in which they were created, and b's first update
    // falls in the same tick as its start.
    EXPECT_EQ(calls(), (std::vector<std::string>{"a:update", "b:update", "a:update", "b:update"}));
    calls().clear();
    engine.find("a")->setActive(false);
    // Destroyed between frames, so b gets no further update in the tick that follows, just like
    // the switched-off a.
    engine.destroy(b);
    engine.tick(1.0f / 60.0f);
    EXPECT_TRUE(calls().empty());
}

TEST_F(EngineTest, TheDrawnFrameFollowsRenderersAddedHiddenAndDestroyed) {
    // Added to the engine's registry directly and not through Scene::addMesh, so the mesh does not
    // belong to the scene. The builder takes the id by value.
    const engine::MeshId box = engine.meshes().add(engine::MeshBuilder::box(glm::vec3(1.0f)));
    engine.registerScene("A", [box](Scene& s) {
        s.createObject("camera").addComponent<engine::Camera>();
        GameObject& a = s.createObject("a");
        a.transform().setPosition({0, 0, 5});
        a.addComponent<engine::MeshRenderer>(box, engine::Material{});
    });
    ASSERT_TRUE(engine.loadSceneNow("A"));
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(engine.buildRenderFrame().items.size(), 1u);
    GameObject& b = engine.activeScene()->createObject("b");
    // In line with a on the z axis but further out; it must still be listed, so the item count
    // does not depend on one box covering another.
    b.transform().setPosition({0, 0, 8});
    b.addComponent<engine::MeshRenderer>(box, engine::Material{});
    // No tick lies between adding the renderer and building the frame, so the build itself has to
    // notice the new item.
    EXPECT_EQ(engine.buildRenderFrame().items.size(), 2u);
    engine.find("a")->setActive(false);
    EXPECT_EQ(engine.buildRenderFrame().items.size(), 1u);
    engine.destroy(b);
    // Destruction is deferred, so a tick is needed before b is gone. Object a is still switched
    // off, which leaves nothing to draw.
    engine.tick(1.0f / 60.0f);
    EXPECT_TRUE(engine.buildRenderFrame().items.empty());
}

// Things that stood unmoved for a second are marked still (their shadow may be kept); a move,
// of the object or of a parent, takes the mark off at once.
TEST_F(EngineTest, DrawnItemsAreStillAfterASecondUnmovedOrTenOnceTheyMoved) {
    const engine::MeshId box = engine.meshes().add(engine::MeshBuilder::box(glm::vec3(1.0f)));
    engine.registerScene("A", [box](Scene& s) {
        s.createObject("camera").addComponent<engine::Camera>();
        GameObject& cart = s.createObject("cart");
        cart.transform().setPosition({0, 0, 5});
        GameObject& load = s.createObject("load");
        // With false the local pose is kept, so load sits exactly where cart is and moves only
        // when cart moves.
        load.transform().setParent(&cart.transform(), false);
        load.addComponent<engine::MeshRenderer>(box, engine::Material{});
    });
    ASSERT_TRUE(engine.loadSceneNow("A"));
    // Builds the given number of frames and returns the mark from the last one. No tick runs in
    // between, so stillness here is counted in built frames and not in engine time. The call to
    // at(0) throws if the box is not drawn at all.
    auto stillAfter = [&](int frames) {
        bool still = true;
        for (int i = 0; i < frames; ++i) still = engine.buildRenderFrame().items.at(0).still;
        return still;
    };
    // Seen once, then unmoved for 60 frames.
    EXPECT_FALSE(stillAfter(60));
    // Frame 61: the first frame just notes the pose, and 60 more without a change make up the
    // second.
    EXPECT_TRUE(stillAfter(1));
    EXPECT_TRUE(stillAfter(100));
    // Load's own local values stay as they are; the comparison has to use the world pose to notice
    // this move.
    engine.find("cart")->transform().translate({0, 0, 0.1f});
    EXPECT_FALSE(stillAfter(1)) << "a parent's move moves the child";
    // What has moved once waits ten seconds before it counts as still again.
    EXPECT_FALSE(stillAfter(599));
    // The frame that saw the move, then 599 unmoved ones, and now the 600th: ten seconds at 60
    // frames per second.
    EXPECT_TRUE(stillAfter(1));
}

TEST_F(EngineTest, TheDrawnFrameFollowsTheMainCameraAndTheLightAsTheyComeAndGo) {
    engine.registerScene("A", [](Scene& s) {
        // Created before the tagged camera, so choosing main below shows that the tag outweighs
        // the order of creation.
        s.createObject("plain").addComponent<engine::Camera>();
        GameObject& main = s.createObject("main");
        main.setTag("MainCamera");
        main.transform().setPosition({0, 5, 0});
        main.addComponent<engine::Camera>();
    });
    ASSERT_TRUE(engine.loadSceneNow("A"));
    EXPECT_EQ(&engine.mainCamera()->gameObject(), engine.find("main"));
    // Turns off the camera component while its object stays active. An enabled camera without the
    // tag now wins over a disabled one with it.
    engine.find("main")->getComponent<engine::Camera>()->setEnabled(false);
    EXPECT_EQ(&engine.mainCamera()->gameObject(), engine.find("plain"));
    // No enabled camera on an active object is left. Main, whose object is active though its
    // camera is disabled, is then better than none.
    engine.find("plain")->setActive(false);
    EXPECT_EQ(&engine.mainCamera()->gameObject(), engine.find("main")) << "any camera on an active object";
    engine.find("plain")->setTag("MainCamera");
    engine.find("plain")->setActive(true);
    // Both objects now carry the tag, and main's camera is still disabled, so the enabled one is
    // chosen.
    EXPECT_EQ(&engine.mainCamera()->gameObject(), engine.find("plain"));

    // The colour of a default-built light is what a frame shows when the scene has no active
    // directional light.
    const glm::vec3 defaultColor = engine::RenderLight{}.color;
    EXPECT_EQ(engine.buildRenderFrame().light.color, defaultColor);
    GameObject& sun = engine.activeScene()->createObject("sun");
    sun.addComponent<engine::DirectionalLight>().light.color = glm::vec3(0.25f);
    EXPECT_EQ(engine.buildRenderFrame().light.color, glm::vec3(0.25f));
    // Switching the object off is enough to bring the default back; the light need not be
    // destroyed.
    sun.setActive(false);
    EXPECT_EQ(engine.buildRenderFrame().light.color, defaultColor);
}

TEST(TransformTest, ChildrenFollowTheirParentAndReparentingKeepsTheWorldPose) {
    Engine engine;
    engine.registerScene("A", [](Scene&) {});
    engine.loadSceneNow("A");
    Scene& s = *engine.activeScene();
    GameObject& parent = s.createObject("parent");
    GameObject& child = s.createObject("child", &parent);
    parent.transform().setPosition({10.0f, 0.0f, 0.0f});
    parent.transform().setYawDeg(90.0f); // +z of the parent now points along world +x
    child.transform().setLocalPosition({0.0f, 0.0f, 2.0f});
    // The child's offset (0, 0, 2) turned by 90 degrees becomes (2, 0, 0), and added to the
    // parent's (10, 0, 0) gives x = 12.
    const glm::vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 12.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    EXPECT_NEAR(child.transform().yawDeg(), 90.0f, 1e-3f);

    // True keeps the world pose, so the local values have to be rewritten to x = 12 and yaw 90 now
    // that no parent supplies them.
    child.setParent(nullptr, true);
    EXPECT_NEAR(child.transform().position().x, 12.0f, 1e-4f);
    EXPECT_NEAR(child.transform().yawDeg(), 90.0f, 1e-3f);
}

TEST(TransformTest, CachedWorldValuesFollowEveryChangeUpTheChain) {
    Engine engine;
    engine.registerScene("A", [](Scene&) {});
    engine.loadSceneNow("A");
    Scene& s = *engine.activeScene();
    GameObject& root = s.createObject("root");
    GameObject& mid = s.createObject("mid", &root);
    GameObject& leaf = s.createObject("leaf", &mid);
    mid.transform().setLocalPosition({0, 0, 1});
    leaf.transform().setLocalPosition({0, 0, 1});
    // 1 from mid plus 1 from leaf. This read also fills the cached values that the changes below
    // have to invalidate.
    EXPECT_NEAR(leaf.transform().position().z, 2.0f, 1e-5f);

    root.transform().setLocalPosition({5, 0, 0}); // read once above, must not stay stale
    EXPECT_NEAR(leaf.transform().position().x, 5.0f, 1e-5f);
    root.transform().setLocalScale(glm::vec3(2.0f));
    // Root's scale doubles both steps below it: 2 * (1 + 1) = 4. Root's own position is not
    // scaled, so x stays at 5.
    EXPECT_NEAR(leaf.transform().position().z, 4.0f, 1e-5f);
    mid.transform().rotateYawDeg(90.0f);
    // Mid's turn points leaf's step along +x, and root's scale makes it 2 long, so x = 5 + 2. Mid
    // itself has not moved.
    EXPECT_NEAR(leaf.transform().position().x, 5.0f + 2.0f, 1e-4f);
    EXPECT_NEAR(leaf.transform().yawDeg(), 90.0f, 1e-3f);

    leaf.setParent(&root, false); // local values kept: now one step from root
    // The local (0, 0, 1) is now scaled by root alone: 2 * 1 = 2.
    EXPECT_NEAR(leaf.transform().position().z, 2.0f, 1e-5f);
    // Mid and leaf are below root in different branches by now; the tick removes all three while
    // their transforms are still linked.
    engine.destroy(root);
    engine.tick(1.0f / 60.0f);
}

} // namespace
