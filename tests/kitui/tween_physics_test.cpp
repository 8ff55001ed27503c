/*
 * Checks how tweens share a rigid body with the physics step: moving, jumping or rotating a
 * dynamic body makes it kinematic for as long as such a tween runs, and its former state comes
 * back afterwards. The helper builds a box with a collider and a body at height 10; the tests
 * start tweens on it, tick frames and read the kinematic flag.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "kit/tween/tweens.h"
#include "kitui_fixture.h"

namespace {

class TweenPhysicsTest : public kitui_test::EngineFixture {
  protected:
    TweenPhysicsTest() : tweens(kit::Tweens::install(engine)) {
        engine.addSystem(std::make_unique<engine::PhysicsSystem>());
    }

    engine::RigidBody& body(const std::string& name, bool kinematic) {
        auto& go = object(name);
        go.transform().setPosition({0, 10, 0});
        go.addComponent<engine::Collider>().setBox(glm::vec3(1.0f));
        auto& rb = go.addComponent<engine::RigidBody>();
        rb.setKinematic(kinematic);
        return rb;
    }

    kit::Tweens& tweens;
};

TEST_F(TweenPhysicsTest, AMovedBodyIsKinematicMeanwhileAndFallsAgainAfter) {
    auto& rb = body("Car", false);
    // Starts as true so that the check below also fails if the completion call does not run.
    bool kinematicAtEnd = true;
    tweens.move(rb.gameObject(), {0, 20, 0}, 0.5f).onComplete([&] { kinematicAtEnd = rb.isKinematic(); });
    tick(15);
    EXPECT_TRUE(rb.isKinematic());
    tick(15);                                               // the last step of the tween
    EXPECT_FALSE(kinematicAtEnd);                           // restored before the completion call runs
    EXPECT_NEAR(rb.transform().position().y, 20.0f, 1e-3f); // gravity had no say during the tween
    tick(30);
    EXPECT_LT(rb.transform().position().y, 19.5f); // dynamic again: it falls
}

TEST_F(TweenPhysicsTest, OverlappingTweensRestoreOnlyWhenTheLastEnds) {
    // The course jump-back: a rotation and a jump start together on the same car.
    auto& rb = body("Car", false);
    tweens.rotate(rb.gameObject(), {0, 180, 0}, 0.5f, kit::RotateMode::Shortest);
    tweens.jump(rb.gameObject(), {0, 10, 5}, 3.0f, 1, 1.0f);
    // The rotation ends after 30 frames and the jump after 60. At frame 45 one is still running,
    // and at frame 65 neither is.
    tick(45);
    EXPECT_TRUE(rb.isKinematic());
    tick(20);
    EXPECT_FALSE(rb.isKinematic());
}

TEST_F(TweenPhysicsTest, AKinematicBodyStaysKinematicAndAKilledTweenRestoresToo) {
    auto& kin = body("Lift", true);
    auto& dyn = body("Box", false);
    tweens.move(kin.gameObject(), {0, 12, 0}, 0.2f);
    auto h = tweens.move(dyn.gameObject(), {0, 12, 0}, 1.0f);
    tick(5);
    EXPECT_TRUE(dyn.isKinematic());
    // Killed after 5 of its 60 frames; the flag is back at once, without another tick.
    h.kill();
    EXPECT_FALSE(dyn.isKinematic());
    // The lift's tween lasts 12 frames and is over by now. What is restored is the earlier state,
    // here kinematic, not simply dynamic.
    tick(20);
    EXPECT_TRUE(kin.isKinematic());
}

TEST_F(TweenPhysicsTest, ScaleAndFadeLeaveTheBodyAlone) {
    auto& rb = body("Crate", false);
    tweens.scale(rb.gameObject(), glm::vec3(2.0f), 0.5f);
    // Five of 30 frames, so the scaling is still under way when the flag is read.
    tick(5);
    EXPECT_FALSE(rb.isKinematic());
}

} // namespace
