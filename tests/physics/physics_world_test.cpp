/*
 * Pins down how a physics world treats bodies, contacts, triggers, rays and sweeps, and how a
 * fixed stepper turns frame time into whole steps. A physics case builds its own world, fills it
 * from body definitions, usually steps it, and then queries poses, hits or events through the
 * handles it got back. Trigger events wait in a queue that is emptied when taken, so a case must
 * take the old ones before it counts new ones. One larger scene is run twice side by side to show
 * that equal inputs give equal bits.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/physics/fixed_stepper.h"
#include "engine/physics/physics_world.h"

using namespace engine;

namespace {

// Sixty of these make one simulated second, so a loop of 180 steps covers three seconds.
constexpr float kStep = 1.0f / 60.0f;

// The plane faces up with offset 0, so its surface is y = 0. No type is set, so the body takes the
// default one of BodyDef.
BodyId addGround(PhysicsWorld& w) {
    BodyDef d;
    d.shape = ShapeDef::plane({0, 1, 0}, 0.0f);
    return w.createBody(d);
}

// With a radius of 0.5, a ball resting on the ground has its centre at y = 0.5, which is the
// height the cases expect.
BodyId addBall(PhysicsWorld& w, glm::vec3 p, std::uint64_t user = 0) {
    BodyDef d;
    d.type = BodyType::Dynamic;
    d.mass = 1.0f;
    d.position = p;
    d.shape = ShapeDef::sphere(0.5f);
    d.userData = user;
    return w.createBody(d);
}

} // namespace

TEST(PhysicsWorld, StaleHandleIsHarmlessAfterSlotReuse) {
    PhysicsWorld w;
    BodyId a = addBall(w, {0, 5, 0}, 7);
    w.destroyBody(a);
    BodyId b = addBall(w, {3, 5, 0}, 9);
    // The case depends on this: only if b took a's slot can the old handle be mistaken for the new
    // body. Validity must therefore rest on more than the index.
    EXPECT_EQ(a.index, b.index);
    EXPECT_FALSE(w.isValid(a));
    // Both calls through the stale handle must do nothing. If they went by index alone, b would be
    // moved to x = 100 and then destroyed, and the checks below would fail.
    w.teleport(a, {100, 100, 100}, glm::quat(1, 0, 0, 0));
    w.destroyBody(a);
    EXPECT_TRUE(w.isValid(b));
    EXPECT_EQ(w.userData(b), 9u);
    EXPECT_FLOAT_EQ(w.pose(b).position.x, 3.0f);
}

TEST(PhysicsWorld, BallFallsAndRestsOnPlane) {
    PhysicsWorld w;
    addGround(w);
    BodyId ball = addBall(w, {0, 3, 0});
    for (int i = 0; i < 180; ++i)
        w.step(kStep);
    EXPECT_NEAR(w.pose(ball).position.y, 0.5f, 0.05f);
    w.step(0.0f); // a zero step does nothing
    // The count stays at the 180 real steps, so a zero step is not counted either.
    EXPECT_EQ(w.stepCount(), 180u);
}

TEST(PhysicsWorld, TeleportClearsVelocityAndInterpolationBlendsSteps) {
    PhysicsWorld w;
    BodyId ball = addBall(w, {0, 10, 0});
    w.setLinearVelocity(ball, {6, 0, 0});
    w.step(kStep);
    Pose before = w.interpolatedPose(ball, 0.0f);
    Pose after = w.interpolatedPose(ball, 1.0f);
    Pose half = w.interpolatedPose(ball, 0.5f);
    // Factor 0 gives the pose before the last step and factor 1 the pose after it. At 6 m/s one
    // step covers 6 / 60 = 0.1 m.
    EXPECT_NEAR(after.position.x - before.position.x, 0.1f, 1e-4f);
    EXPECT_NEAR(half.position.x, 0.5f * (before.position.x + after.position.x), 1e-5f);
    w.teleport(ball, {20, 10, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(w.linearVelocity(ball), glm::vec3(0.0f));
    // Factor 0 reads the older end of the blend. A teleport has to replace both ends, or the body
    // would be drawn sliding from x = 0.1 to x = 20 over a frame.
    EXPECT_EQ(w.interpolatedPose(ball, 0.0f).position, glm::vec3(20, 10, 0));
}

TEST(PhysicsWorld, RaycastRespectsMaskIgnoreAndTriggers) {
    PhysicsWorld w;
    BodyDef wall;
    // Box sizes are half extents: the wall spans x = 9 to 11, so the ray meets it at 9, which is 9
    // / 20 = 0.45 of its length.
    wall.shape = ShapeDef::box({1, 5, 5});
    wall.position = {10, 0, 0};
    wall.layer = 3;
    wall.userData = 42;
    BodyId wallId = w.createBody(wall);
    BodyDef gate;
    // The gate stands between the ray's start and the wall, so a plain ray reaches the wall only
    // if triggers are skipped by default.
    gate.isTrigger = true;
    gate.shape = ShapeDef::box({0.2f, 5, 5});
    gate.position = {5, 0, 0};
    w.createBody(gate);

    auto hit = w.raycast({0, 0, 0}, {20, 0, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, wallId);
    EXPECT_EQ(hit->userData, 42u);
    EXPECT_NEAR(hit->point.x, 9.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(hit->fraction, 0.45f, 1e-3f);
    // The mask drops only the wall's layer. The gate is still left out as a trigger, so nothing
    // remains to be hit.
    EXPECT_FALSE(w.raycast({0, 0, 0}, {20, 0, 0}, ~layerBit(3)).has_value());
    RaycastFilter ignoring;
    ignoring.ignore = wallId;
    EXPECT_FALSE(w.raycast({0, 0, 0}, {20, 0, 0}, ignoring).has_value());
    RaycastFilter withTriggers;
    withTriggers.hitTriggers = true;
    auto gateHit = w.raycast({0, 0, 0}, {20, 0, 0}, withTriggers);
    ASSERT_TRUE(gateHit.has_value());
    // With triggers let in, the nearer body wins: the gate's near face is at 5 - 0.2 = 4.8.
    EXPECT_NEAR(gateHit->point.x, 4.8f, 1e-3f);
}

TEST(PhysicsWorld, KinematicBodyIsNotPushedAndReturnsToDynamic) {
    PhysicsWorld w;
    addGround(w);
    BodyDef crate;
    crate.type = BodyType::Dynamic;
    crate.mass = 50.0f;
    crate.shape = ShapeDef::box({1, 1, 1});
    crate.position = {0, 1, 0};
    BodyId target = w.createBody(crate);
    // Half a second lets the crate settle first, so the parked position is one the solver has
    // already come to.
    for (int i = 0; i < 30; ++i)
        w.step(kStep);
    w.setKinematic(target, true);
    const glm::vec3 parked = w.pose(target).position;

    BodyId ball = addBall(w, {-5, 1, 0});
    BodyDef heavy;
    heavy.type = BodyType::Dynamic;
    heavy.mass = 2000.0f;
    heavy.shape = ShapeDef::sphere(0.8f);
    heavy.position = {-6, 1, 0};
    BodyId rammer = w.createBody(heavy);
    // The crate's near face is at x = -1, and a second at 20 m/s would carry the rammer far past
    // it. Its 2000 kg against the crate's 50 would shift the crate if the solver still treated it
    // as dynamic.
    w.setLinearVelocity(rammer, {20, 0, 0});
    w.setLinearVelocity(ball, {20, 0, 0});
    for (int i = 0; i < 60; ++i)
        w.step(kStep);
    // Compared exactly, not within a tolerance, so even a tiny push from the solver fails.
    EXPECT_EQ(w.pose(target).position, parked);
    EXPECT_LT(w.pose(rammer).position.x, -1.0f); // it bounced off, the crate held

    w.setKinematic(target, false);
    EXPECT_FALSE(w.isKinematic(target));
    // Only a body the solver moves again will follow this velocity, rising by about 5 / 60 = 0.08
    // m in the step.
    w.setLinearVelocity(target, {0, 5, 0});
    w.step(kStep);
    EXPECT_GT(w.pose(target).position.y, parked.y);
}

TEST(PhysicsWorld, BodiesCollideOnlyWhenBothMasksAllowIt) {
    PhysicsWorld w;
    BodyDef floor;
    floor.shape = ShapeDef::box({10, 0.5f, 10});
    floor.position = {0, -0.5f, 0};
    floor.layer = 1;
    // The floor refuses layer 2 while the ghost's own mask is left at its default, so this covers
    // a refusal from one side only.
    floor.mask = ~layerBit(2); // ghosts (layer 2) pass through
    w.createBody(floor);
    BodyDef ball;
    ball.type = BodyType::Dynamic;
    ball.shape = ShapeDef::sphere(0.5f);
    ball.position = {0, 2, 0};
    BodyId solid = w.createBody(ball);
    ball.layer = 2;
    ball.position = {3, 2, 0};
    BodyId ghost = w.createBody(ball);
    // The definition is reused, so the layer must be put back to 0. Left at 2, the floor's mask
    // would already let this ball through and its own mask would go untested.
    ball.layer = 0;
    ball.mask = ~layerBit(1); // this one ignores the floor from its side
    ball.position = {-3, 2, 0};
    BodyId blind = w.createBody(ball);
    for (int i = 0; i < 120; ++i)
        w.step(kStep);
    // The floor's top is at -0.5 + 0.5 = 0, so a ball that is held rests at its radius. The other
    // two can only get below -5 by passing through.
    EXPECT_NEAR(w.pose(solid).position.y, 0.5f, 0.05f);
    EXPECT_LT(w.pose(ghost).position.y, -5.0f);
    EXPECT_LT(w.pose(blind).position.y, -5.0f);
}

TEST(PhysicsWorld, MeshAndHullShapesCollide) {
    PhysicsWorld w;
    // Two triangles forming a 20x20 floor at y = 1.
    BodyDef floor;
    // The index order turns both triangles upward: for the first, (20, 0, 20) x (20, 0, 0) has a
    // positive y.
    floor.shape =
        ShapeDef::mesh({{-10, 1, -10}, {10, 1, -10}, {10, 1, 10}, {-10, 1, 10}}, {0, 2, 1, 0, 3, 2});
    w.createBody(floor);
    BodyDef hull;
    hull.type = BodyType::Dynamic;
    hull.shape = ShapeDef::convexHull(
        {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0}});
    hull.position = {0, 4, 0};
    BodyId pyramid = w.createBody(hull);
    for (int i = 0; i < 180; ++i)
        w.step(kStep);
    // The hull's base lies at its local y = 0, so its origin comes to rest at the floor's height
    // of 1, not half a body above it.
    EXPECT_NEAR(w.pose(pyramid).position.y, 1.0f, 0.1f);
}

// A busy little scene: a crate pyramid, balls and capsules dropped on it, a kinematic sweeper
// moving through, and two triggers counting what passes.
struct BusyWorld {
    PhysicsWorld w;
    // The ten crates and six dropped bodies in creation order. Two scenes are compared index by
    // index, so that order must be the same in both.
    std::vector<BodyId> movers;
    BodyId sweeper;
    // Collects the events of the whole run, since the world's own queue is emptied at each step.
    std::vector<TriggerEvent> events;

    // Handles are later compared between two worlds, so bodies must be created in a fixed order
    // with fixed values. Anything random here would break the comparison.
    BusyWorld() {
        addGround(w);
        for (int row = 0; row < 4; ++row)
            for (int i = 0; i < 4 - row; ++i) {
                BodyDef d;
                d.type = BodyType::Dynamic;
                d.mass = 20.0f;
                d.shape = ShapeDef::box(glm::vec3(0.5f));
                // The crates are 1 m wide and 1.05 m apart, leaving a gap of 0.05 m. Each row is
                // shifted by half a crate and sits 1 m higher, touching the row below.
                d.position = {static_cast<float>(i) * 1.05f + 0.5f * static_cast<float>(row),
                              0.5f + row * 1.0f, 0};
                movers.push_back(w.createBody(d));
            }
        for (int i = 0; i < 6; ++i) {
            BodyDef d;
            d.type = BodyType::Dynamic;
            d.mass = 2.0f;
            d.shape = i % 2 ? ShapeDef::sphere(0.3f) : ShapeDef::capsule(0.25f, 1.0f);
            d.position = {0.3f * static_cast<float>(i), 6.0f + static_cast<float>(i),
                          0.1f * static_cast<float>(i)};
            d.userData = 100 + static_cast<std::uint64_t>(i);
            movers.push_back(w.createBody(d));
        }
        BodyDef k;
        k.type = BodyType::Kinematic;
        k.shape = ShapeDef::box({0.3f, 1.0f, 3.0f});
        k.position = {-6, 1, 0};
        sweeper = w.createBody(k);
        for (float x : {-2.0f, 5.0f}) {
            BodyDef t;
            t.isTrigger = true;
            t.shape = ShapeDef::box({0.5f, 3.0f, 3.0f});
            t.position = {x, 1, 0};
            w.createBody(t);
        }
    }
    // Moves the sweeper before stepping, so this step already sees its new place. The position
    // comes from i alone and does not build up rounding: x is -6 at step 0 and 5.98 at step 599,
    // beyond both triggers.
    void step(int i) {
        w.setPose(sweeper, {-6.0f + 0.02f * static_cast<float>(i), 1, 0}, glm::quat(1, 0, 0, 0));
        w.step(kStep);
        for (const TriggerEvent& e : w.takeTriggerEvents())
            events.push_back(e);
    }
};

TEST(PhysicsWorld, TwoWorldsGivenTheSameInputsStayBitIdenticalForTenSeconds) {
    BusyWorld a;
    BusyWorld b;
    std::vector<glm::vec3> startPositions;
    for (BodyId id : a.movers)
        startPositions.push_back(a.w.pose(id).position);
    for (int i = 0; i < 600; ++i) { // interleaved, so shared state between worlds would show
        a.step(i);
        b.step(i);
    }
    // Must stop the case on a mismatch, because the loop below indexes both lists by the first
    // one's size.
    ASSERT_EQ(a.movers.size(), b.movers.size());
    int moved = 0;
    for (std::size_t i = 0; i < a.movers.size(); ++i) {
        const Pose pa = a.w.pose(a.movers[i]);
        const Pose pb = b.w.pose(b.movers[i]);
        // Comparing raw bytes catches a difference in the last bit, and even 0 against -0, which a
        // float comparison would let pass.
        EXPECT_EQ(std::memcmp(&pa, &pb, sizeof(Pose)), 0) << "body " << i;
        moved += glm::distance(pa.position, startPositions[i]) > 0.5f;
    }
    EXPECT_GT(moved, 3); // the scene really moved: identical because simulated alike, not because idle
    ASSERT_EQ(a.events.size(), b.events.size());
    // The sweeper crosses both triggers and accounts for four events, two enters and two leaves.
    // More than four means that falling bodies were reported as well.
    EXPECT_GT(a.events.size(), 4u);
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        EXPECT_EQ(a.events[i].trigger, b.events[i].trigger);
        EXPECT_EQ(a.events[i].other, b.events[i].other);
        EXPECT_EQ(a.events[i].enter, b.events[i].enter);
    }
}

TEST(PhysicsWorld, ThinRotatedTriggerReportsOnlyRealContactNotItsBoundingBox) {
    PhysicsWorld w;
    // A 0.1 m thin gate turned 45 degrees: its bounding box is a 5.7 m square.
    BodyDef gate;
    gate.isTrigger = true;
    gate.shape = ShapeDef::box({4.0f, 2.0f, 0.05f});
    // The turned gate runs along x = -z. Its bounding box reaches about 2.86 m each way, so it
    // holds the ball at (2.2, 2.2), though the ball's centre is about 3.1 m from the gate's plane.
    gate.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    BodyId gateId = w.createBody(gate);
    BodyDef ball;
    ball.type = BodyType::Kinematic;
    ball.shape = ShapeDef::sphere(0.3f);
    ball.position = {2.2f, 0, 2.2f}; // inside the box's corner, 3 m from the gate itself
    BodyId ballId = w.createBody(ball);
    w.step(kStep);
    EXPECT_TRUE(w.takeTriggerEvents().empty());
    EXPECT_FALSE(w.isInside(gateId, ballId));
    // Now the centre is about 0.14 m from the gate's middle plane, less than the radius of 0.3, so
    // the contact is real.
    w.setPose(ballId, {0.1f, 0, 0.1f}, glm::quat(1, 0, 0, 0));
    w.step(kStep);
    auto events = w.takeTriggerEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].enter);
    EXPECT_EQ(events[0].other, ballId);
}

TEST(PhysicsWorld, RemovingBodiesQueuesLeavesWithTheirUserData) {
    PhysicsWorld w;
    BodyDef t;
    t.isTrigger = true;
    t.shape = ShapeDef::box(glm::vec3(2.0f));
    t.userData = 1;
    BodyId trig = w.createBody(t);
    BodyId a = addBall(w, {0, 0, 0}, 7);
    BodyId b = addBall(w, {0.5f, 0, 0}, 8);
    w.step(kStep);
    EXPECT_EQ(w.takeTriggerEvents().size(), 2u);
    // No step runs between these two calls and the take, so the leaves must be queued by the calls
    // themselves, in call order. The events carry the user data because the destroyed body can no
    // longer be asked for it.
    w.destroyBody(a);
    w.setEnabled(b, false);
    auto left = w.takeTriggerEvents();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_FALSE(left[0].enter);
    EXPECT_EQ(left[0].otherUserData, 7u);
    EXPECT_EQ(left[1].otherUserData, 8u);
    w.setEnabled(b, true);
    w.step(kStep);
    // Only b enters again. Switching it off must have forgotten that it was inside, or no new
    // enter would be reported.
    EXPECT_EQ(w.takeTriggerEvents().size(), 1u);
    w.destroyBody(trig); // the trigger goes: everything inside leaves
    left = w.takeTriggerEvents();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].triggerUserData, 1u);
    EXPECT_EQ(left[0].other, b);
}

// Triggers moved, switched off and on, and replaced in a reused slot are found where they are
// now, not where they were made; events come in trigger order.
TEST(PhysicsWorld, TriggersAreFoundWhereTheyAreNowThroughMovesSwitchesAndSlotReuse) {
    PhysicsWorld w;
    // Kinematic, so gravity does not move the balls and only the triggers' changes can cause
    // events.
    auto kinematicBall = [&](glm::vec3 p) {
        BodyDef d;
        d.type = BodyType::Kinematic;
        d.position = p;
        d.shape = ShapeDef::sphere(0.5f);
        return w.createBody(d);
    };
    auto trigger = [&](glm::vec3 p, std::uint64_t user) {
        BodyDef d;
        d.isTrigger = true;
        d.type = BodyType::Kinematic;
        d.position = p;
        d.shape = ShapeDef::box(glm::vec3(1.0f));
        d.userData = user;
        return w.createBody(d);
    };
    const BodyId ballA = kinematicBall({0, 0, 0});
    const BodyId ballB = kinematicBall({10, 0, 0});
    // Made before the other trigger and so given the lower slot, which the order of events checked
    // below depends on.
    const BodyId far = trigger({0, 0, 20}, 1);
    const BodyId near = trigger({10, 0, 0}, 2);
    w.step(kStep);
    auto ev = w.takeTriggerEvents();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].trigger, near);
    EXPECT_EQ(ev[0].other, ballB);

    // Moved onto A while switched off: nothing until it is on again, then A is inside.
    w.setEnabled(far, false);
    // The cube reaches 1 m each way from its centre, so at z = 0.5 it holds ball A at the origin.
    w.setPose(far, {0, 0, 0.5f}, glm::quat(1, 0, 0, 0));
    w.step(kStep);
    EXPECT_TRUE(w.takeTriggerEvents().empty());
    w.setEnabled(far, true);
    // Both triggers change in one step: the lower slot reports first.
    w.setPose(near, {30, 0, 0}, glm::quat(1, 0, 0, 0));
    w.step(kStep);
    ev = w.takeTriggerEvents();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_TRUE(ev[0].enter);
    EXPECT_EQ(ev[0].trigger, far);
    EXPECT_EQ(ev[0].other, ballA);
    EXPECT_FALSE(ev[1].enter);
    EXPECT_EQ(ev[1].trigger, near);
    EXPECT_EQ(ev[1].other, ballB);

    // A trigger made in the freed slot, away from A, holds nothing of the old one.
    w.destroyBody(far);
    // Destroying the trigger queues a leave for ball A. It has to be taken here, or the check for
    // an empty queue after the next step would find it.
    EXPECT_EQ(w.takeTriggerEvents().size(), 1u);
    const BodyId reused = trigger({0, 0, -20}, 3);
    EXPECT_EQ(reused.index, far.index);
    w.step(kStep);
    EXPECT_TRUE(w.takeTriggerEvents().empty());
    EXPECT_FALSE(w.isInside(reused, ballA));
    // Shows that the reused slot still works as a trigger: once moved onto A, it finds the ball at
    // the next step.
    w.teleport(reused, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    w.step(kStep);
    EXPECT_TRUE(w.isInside(reused, ballA));
}

// Scenery touching scenery, or a kinematic body standing on it, costs the step nothing, even
// after being switched off and on or moved; a body the solver moves does.
TEST(PhysicsWorld, OnlyPairsWithABodyTheSolverMovesAreWorkedOut) {
    PhysicsWorld w;
    BodyDef floor;
    floor.shape = ShapeDef::box({10.0f, 0.5f, 10.0f});
    floor.position = {0, -0.5f, 0};
    w.createBody(floor);
    BodyDef wall;
    wall.shape = ShapeDef::box({0.2f, 1.0f, 5.0f});
    // Lifts the 2 m high wall so that its foot is at its origin, touching the floor's top at y =
    // 0. That gives the scenery a touching pair which must not be counted.
    wall.shape.localOffset = {0, 1.0f, 0};
    const BodyId wallId = w.createBody(wall);
    BodyDef walker;
    walker.type = BodyType::Kinematic;
    walker.shape = ShapeDef::capsule(0.3f, 1.8f);
    walker.position = {2, 0.9f, 0};
    const BodyId walkerId = w.createBody(walker);
    for (int i = 0; i < 5; ++i) w.step(kStep);
    // Switching and moving bodies could bring their pairs back into the work, so the count is
    // taken only after this and five more steps.
    w.setEnabled(wallId, false);
    w.setEnabled(wallId, true);
    w.setPose(wallId, {0.1f, 0, 0}, glm::quat(1, 0, 0, 0));
    w.setPose(walkerId, {2.5f, 0.9f, 0}, glm::quat(1, 0, 0, 0));
    for (int i = 0; i < 5; ++i) w.step(kStep);
    EXPECT_EQ(w.contactPairCount(), 0u);
    addBall(w, {-3, 0.5f, 0});
    w.step(kStep);
    // The one pair is the ball and the floor: at y = 0.5 it touches the floor, and it is well
    // clear of the wall and the walker.
    EXPECT_EQ(w.contactPairCount(), 1u);
}

TEST(PhysicsWorld, CapsuleSweepStopsAtWallsAndIgnoresWhatItLeaves) {
    PhysicsWorld w;
    addGround(w);
    BodyDef wall;
    wall.shape = ShapeDef::box({0.5f, 2.0f, 5.0f});
    wall.position = {5, 2, 0};
    w.createBody(wall);
    // Resting on the ground (touching it) and moving sideways: only the wall stops it.
    auto hit = w.sweepCapsule(0.4f, 1.8f, {0, 0.9f, 0}, {10, 0.9f, 0});
    ASSERT_TRUE(hit.has_value());
    // The wall's near face is at x = 4.5 and the capsule's radius is 0.4, so its centre stops
    // after 4.1 m of the 10 m path.
    EXPECT_NEAR(hit->fraction * 10.0f, 4.1f, 0.01f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
    EXPECT_FALSE(w.sweepCapsule(0.4f, 1.8f, {0, 0.9f, 0}, {0, 3.0f, 0}).has_value()); // leaving the floor
    auto down = w.sweepSphere(0.5f, {0, 3, 0}, {0, -3, 0});
    ASSERT_TRUE(down.has_value());
    // The hit point lies on the surface that was struck. The sphere's centre is still at y = 0.5
    // at that moment.
    EXPECT_NEAR(down->point.y, 0.0f, 1e-3f);
}

TEST(FixedStepper, AccumulatesCapsAndPauses) {
    // Steps of 1/60 s, with at most five run for one call.
    FixedStepper s(1.0f / 60.0f, 5);
    EXPECT_EQ(s.advance(1.0f / 120.0f), 0);
    // Half a step is stored and none is due, so the blend factor is 0.5. The next half completes
    // one step.
    EXPECT_NEAR(s.alpha(), 0.5f, 1e-4f);
    EXPECT_EQ(s.advance(1.0f / 120.0f), 1);
    EXPECT_EQ(s.advance(1.0f), 5); // a one-second stall runs 5 steps, not 60
    // The rest of the stall has been dropped. Had the other 55 steps been kept, this call would
    // run five again instead of one.
    EXPECT_EQ(s.advance(1.0f / 60.0f), 1);
    EXPECT_EQ(s.advance(1.0f, 0.0f), 0); // time scale 0: no step
    // The scale applies before the time is stored: 1/30 s at half speed is 1/60 s, exactly one
    // step.
    EXPECT_EQ(s.advance(1.0f / 30.0f, 0.5f), 1);
}
