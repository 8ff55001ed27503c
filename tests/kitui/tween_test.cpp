/*
 * Checks the easing curves by themselves, then tweens and sequences running inside a headless
 * engine. A test asks the installed tween system for a tween, shapes it through the returned
 * handle, ticks a known number of frames and compares the target with hand-worked values. One tick
 * is 1/60 s, so a 1 s tween is half done after 30 ticks and completes on the 60th. The later tests
 * cover the ways a tween can end early: a kill, a destroyed target or linked object, and a scene
 * load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/ui_rect.h"
#include "kit/tween/tweens.h"
#include "kitui_fixture.h"

using kit::Ease;
using kit::RotateMode;

namespace {

// One sample of a curve: input t and the value the curve should have there.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// Values worked out by hand from the curve definitions.
const EaseCase kEaseCases[] = {
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
    {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
    {Ease::InOutSine, 0.5f, 0.5f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.75f, 1.0f - 0.015625f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.5f, 0.5f},
    {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
    {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
    {Ease::InOutCirc, 0.5f, 0.5f},
    {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
    {Ease::OutBack, 0.5f, 1.0f - 0.25f * (2.70158f * 0.5f - 1.70158f)},
    {Ease::InOutBack, 0.5f, 0.5f},
    {Ease::OutElastic, 0.5f, 1.015625f}, // 2^-5 · sin(17π/6) + 1
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::InOutElastic, 0.5f, 0.5f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::InOutBounce, 0.5f, 0.5f},
    {Ease::OutBounce, 1.0f / 2.75f, 1.0f}, // the first landing touches the end value
};

TEST(EaseTest, KnownValues) {
    for (const EaseCase& c : kEaseCases)
        EXPECT_NEAR(kit::evaluateEase(c.ease, c.t), c.expected, 1e-5f)
            << kit::easeName(c.ease) << " at " << c.t;
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
    // Walks the enum by number from 0, so it relies on gapless values with InOutBounce last. A
    // curve added after that one would go untested.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto e = static_cast<Ease>(i);
        // Compared exactly, so the ends cannot be left to the bare formula: an exponential such as
        // 2^(10t - 10) gives about 0.001 at t = 0. The clamp is on the input only; back and
        // elastic curves may leave the 0 to 1 range in between.
        EXPECT_EQ(kit::evaluateEase(e, 0.0f), 0.0f) << kit::easeName(e);
        EXPECT_EQ(kit::evaluateEase(e, 1.0f), 1.0f) << kit::easeName(e);
        EXPECT_EQ(kit::evaluateEase(e, -2.0f), 0.0f) << kit::easeName(e);
        EXPECT_EQ(kit::evaluateEase(e, 3.0f), 1.0f) << kit::easeName(e);
        EXPECT_NE(kit::easeName(e), "Unknown");
    }
}

// Installs the tween system on the fixture's engine, whose empty scene is already loaded.
class TweenTest : public kitui_test::EngineFixture {
  protected:
    TweenTest() : tweens(kit::Tweens::install(engine)) {}
    kit::Tweens& tweens;
};

TEST_F(TweenTest, MoveTakesItsDurationAndCompletesOnce) {
    auto& go = object("Mover");
    go.transform().setPosition({1, 0, 0});
    int completions = 0;
    auto h = tweens.move(go, {1, 0, 10}, 1.0f).setEase(Ease::Linear).onComplete([&] { ++completions; });
    tick(30);
    EXPECT_NEAR(go.transform().position().z, 5.0f, 1e-3f);
    EXPECT_NEAR(h.progress(), 0.5f, 1e-3f);
    // Brings the count to 59 frames, one short of the end, so a tween that finishes a frame early
    // is caught.
    tick(29);
    EXPECT_TRUE(h.isActive());
    EXPECT_EQ(completions, 0);
    tick(1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.isActive());
    // Compared exactly: the last step must land on the end value itself, without leftover rounding
    // from the steps before.
    EXPECT_EQ(go.transform().position(), glm::vec3(1, 0, 10));
    tick(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, StartsFromWhereTheTargetIsWhenItBeginsNotWhenMade) {
    auto& go = object("Late");
    // The 0.5 s delay takes 30 frames, so the tween reads its start value at frame 30 and not on
    // this line.
    auto h = tweens.localMove(go, {0, 0, 4}, 1.0f).setEase(Ease::Linear).setDelay(0.5f);
    tick(15);
    go.transform().setLocalPosition({0, 0, 2}); // moved by someone else during the delay
    // Reaches frame 60, halfway through the move: 2 + (4 - 2) × 0.5 = 3. Starting from the
    // position at creation would give 2.
    tick(15 + 30);
    EXPECT_NEAR(go.transform().localPosition().z, 3.0f, 1e-3f);
    tick(30);
    EXPECT_TRUE(h.isComplete() || !h.isActive());
}

TEST_F(TweenTest, DefaultEaseIsApplied) {
    auto& go = object("Eased");
    tweens.move(go, {10, 0, 0}, 1.0f);
    tick(30);
    // No ease was set, so the halfway point must match the default curve at 0.5.
    EXPECT_NEAR(go.transform().position().x, 10.0f * kit::evaluateEase(kit::kDefaultEase, 0.5f), 1e-3f);
}

TEST_F(TweenTest, LocalMoveFollowsTheParent) {
    auto& parent = object("Parent");
    parent.transform().setPosition({100, 0, 0});
    auto& child = scene().createObject("Child", &parent);
    tweens.localMove(child, {0, 5, 0}, 0.5f);
    // One frame more than the 30 the tween needs, which leaves slack for rounding.
    tick(31);
    EXPECT_NEAR(child.transform().localPosition().y, 5.0f, 1e-4f);
    // The local x stays 0, so the world x is still the parent's 100.
    EXPECT_NEAR(child.transform().position().x, 100.0f, 1e-4f);
}

TEST_F(TweenTest, ShortestRotationTurnsTheShortWayAndEulerTheLongWay) {
    auto& shortest = object("Shortest");
    auto& euler = object("Euler");
    // 270° is the same heading as -90°. The short way is at -45° halfway, while the Euler way is
    // at 270 / 2 = 135°; both end on the same heading, which yawDeg reports as -90.
    tweens.rotate(shortest, {0, 270, 0}, 1.0f, RotateMode::Shortest).setEase(Ease::Linear);
    tweens.rotate(euler, {0, 270, 0}, 1.0f, RotateMode::Euler).setEase(Ease::Linear);
    tick(30);
    EXPECT_NEAR(shortest.transform().yawDeg(), -45.0f, 0.1f);
    EXPECT_NEAR(euler.transform().yawDeg(), 135.0f, 0.1f);
    tick(30);
    EXPECT_NEAR(shortest.transform().yawDeg(), -90.0f, 0.1f);
    EXPECT_NEAR(euler.transform().yawDeg(), -90.0f, 0.1f);
}

TEST_F(TweenTest, ShortestRotationReachesACombinedOrientation) {
    auto& car = object("Car");
    car.transform().setLocalEulerDeg({10, 20, 5});
    tweens.rotate(car, {-60, 180, 0}, 2.0f, RotateMode::Shortest).setEase(Ease::OutCirc);
    tick(121);
    // A separate transform that only turns the Euler angles into a quaternion to compare with.
    engine::Transform ref(car);
    ref.setLocalEulerDeg({-60, 180, 0});
    // A quaternion and its negative stand for the same rotation, so the dot product may be 1 or
    // -1; hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(car.transform().rotation(), ref.localRotation())), 1.0f, 1e-4f);
}

TEST_F(TweenTest, JumpMakesTheAskedNumberOfArcsOfTheAskedHeight) {
    auto& go = object("Jumper");
    go.transform().setPosition({0, 2, 0});
    // Three arcs in 1.5 s take 30 frames each, with tops near frames 15, 45 and 75. The height of
    // 3 comes on top of the base at 2, which gives 5.
    tweens.jump(go, {6, 2, 0}, 3.0f, 3, 1.5f).setEase(Ease::Linear);
    std::vector<float> ys;
    for (int i = 0; i < 90; ++i) {
        tick();
        ys.push_back(go.transform().position().y);
    }
    int peaks = 0;
    float top = 0.0f;
    for (std::size_t i = 1; i + 1 < ys.size(); ++i) {
        // Strictly above the sample before but only not below the one after, so a top made of two
        // equal samples counts once.
        if (ys[i] > ys[i - 1] && ys[i] >= ys[i + 1]) ++peaks;
        top = std::max(top, ys[i]);
    }
    EXPECT_EQ(peaks, 3);
    EXPECT_NEAR(top, 5.0f, 0.01f);
    EXPECT_EQ(go.transform().position(), glm::vec3(6, 2, 0));
}

TEST_F(TweenTest, JumpSnapsToWholeUnitsOnlyWhenAsked) {
    auto& snapped = object("Snapped");
    auto& free = object("Free");
    tweens.jump(snapped, {1.4f, 0.6f, -2.5f}, 1.0f, 1, 0.5f, true);
    tweens.jump(free, {1.4f, 0.6f, -2.5f}, 1.0f, 1, 0.5f, false);
    tick(15);
    EXPECT_GT(snapped.transform().position().y, 0.6f); // in the air on the way
    tick(16);
    // Each axis is rounded to the nearest whole: 1.4 to 1, 0.6 to 1 and -2.5 to -3, the half going
    // away from zero.
    EXPECT_EQ(snapped.transform().position(), glm::vec3(1, 1, -3));
    EXPECT_EQ(free.transform().position(), glm::vec3(1.4f, 0.6f, -2.5f));
}

TEST_F(TweenTest, ScaleAndFadeDriveScreenElements) {
    auto& panel = object("Panel");
    auto& rect = panel.addComponent<engine::UiRect>();
    rect.alpha = 0.0f;
    tweens.scale(panel, glm::vec3(1.1f), 1.0f).setEase(Ease::InSine);
    tweens.fade(panel, 0.8f, 0.5f).setEase(Ease::Linear);
    // 15 of the fade's 30 frames: 0.8 × 0.5 = 0.4.
    tick(15);
    EXPECT_NEAR(rect.alpha, 0.4f, 1e-3f);
    tick(45);
    EXPECT_NEAR(rect.alpha, 0.8f, 1e-6f);
    EXPECT_NEAR(rect.scale.x, 1.1f, 1e-6f);
    // Scaling an object with a screen rectangle writes to both places, the rectangle's scale and
    // the transform's.
    EXPECT_NEAR(panel.transform().localScale().z, 1.1f, 1e-6f);
}

TEST_F(TweenTest, FadeOfAnObjectWithoutScreenRectIsRefusedWithALogLine) {
    engine::ScopedLogCapture log;
    auto& go = object("Plain");
    // With nothing to fade, the returned handle is already inactive and exactly one error is
    // logged.
    auto h = tweens.fade(go, 0.0f, 1.0f);
    EXPECT_FALSE(h.isActive());
    EXPECT_EQ(log.sink.errors().size(), 1u);
}

TEST_F(TweenTest, SequencePlaysInOrderAndCallsInOrder) {
    auto& panel = object("Popup");
    auto& rect = panel.addComponent<engine::UiRect>();
    rect.alpha = 0.0f;
    std::vector<std::string> calls;

    auto fadeIn = tweens.sequence();
    // Both parts are inserted at 0 and overlap, so this sequence lasts as long as its longer part,
    // 1.0 s.
    fadeIn.insert(0.0f, tweens.scale(panel, glm::vec3(1.1f), 1.0f).setEase(Ease::InSine));
    fadeIn.insert(0.0f, tweens.fade(panel, 0.8f, 0.7f).setEase(Ease::InSine));
    fadeIn.onComplete([&] { calls.push_back("in"); });
    auto fadeOut = tweens.sequence();
    fadeOut.insert(0.0f, tweens.fade(panel, 0.0f, 0.9f).setEase(Ease::InSine).onComplete([&] {
        calls.push_back("faded");
    }));
    auto whole = tweens.sequence();
    // Whole sequences are placed like single tweens: 1.0 s, a callback that takes no time, then
    // 0.9 s, together 1.9 s.
    whole.append(fadeIn).appendCallback([&] { calls.push_back("between"); }).append(fadeOut);
    whole.onComplete([&] { calls.push_back("close"); });

    EXPECT_NEAR(whole.durationS(), 1.9f, 1e-5f);
    tick(42); // 0.7 s: the fade-in of the picture is over, the growth is not
    EXPECT_NEAR(rect.alpha, 0.8f, 1e-5f);
    EXPECT_TRUE(calls.empty());
    tick(18); // 1.0 s
    EXPECT_EQ(calls, (std::vector<std::string>{"in", "between"}));
    EXPECT_NEAR(rect.scale.x, 1.1f, 1e-5f);
    // Frame 113, about 1.883 s. The next tick is the 114th and reaches 1.9 s, so the last two
    // calls must not have come yet.
    tick(53);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_GT(rect.alpha, 0.0f);
    tick(1); // 1.9 s
    // An inner completion runs before that of the sequence around it, and a callback runs at its
    // place in the chain.
    EXPECT_EQ(calls, (std::vector<std::string>{"in", "between", "faded", "close"}));
    EXPECT_NEAR(rect.alpha, 0.0f, 1e-6f);
    EXPECT_FALSE(whole.isActive());
}

TEST_F(TweenTest, SequenceJoinIntervalAndDelayedStart) {
    auto& a = object("A");
    auto& b = object("B");
    auto seq = tweens.sequence();
    seq.append(tweens.move(a, {1, 0, 0}, 0.5f)).join(tweens.move(b, {1, 0, 0}, 0.5f)).appendInterval(0.5f);
    // The interval goes in front of everything already placed and shifts it: 0.25 wait, 0.5 for a
    // and b together, 0.5 gap, then 0.5 for the second move, 1.75 s in all.
    seq.append(tweens.move(a, {2, 0, 0}, 0.5f)).prependInterval(0.25f);
    EXPECT_NEAR(seq.durationS(), 1.75f, 1e-5f);
    tick(15);
    EXPECT_EQ(a.transform().position().x, 0.0f);
    tick(30);
    EXPECT_EQ(a.transform().position().x, 1.0f);
    EXPECT_EQ(b.transform().position().x, 1.0f);
    tick(25); // 1.17 s: still in the gap
    EXPECT_EQ(a.transform().position().x, 1.0f);
    // Frame 104, about 1.733 s; the tick after it makes 105 and ends the sequence at 1.75 s.
    tick(34);
    EXPECT_LT(a.transform().position().x, 2.0f);
    tick(1);
    EXPECT_EQ(a.transform().position().x, 2.0f);
    EXPECT_FALSE(seq.isActive());
}

TEST_F(TweenTest, PlacingARunningOrPlacedTweenIsRefused) {
    engine::ScopedLogCapture log;
    auto& go = object("Go");
    auto running = tweens.move(go, {1, 0, 0}, 1.0f);
    // One frame is enough for the tween to count as running, and a running tween can no longer be
    // placed.
    tick();
    auto seq = tweens.sequence();
    seq.append(running);
    // A refused placement adds nothing to the length.
    EXPECT_EQ(seq.durationS(), 0.0f);
    auto fresh = tweens.scale(go, glm::vec3(2.0f), 1.0f);
    seq.append(fresh);
    auto other = tweens.sequence();
    // This tween already belongs to seq, and a tween can sit in one sequence only.
    other.append(fresh);
    EXPECT_EQ(other.durationS(), 0.0f);
    auto inner = tweens.sequence();
    // This placement is accepted, which is why the reverse one on the next line would close a
    // circle.
    other.append(inner);
    inner.append(other); // would make a loop
    // One error for each refusal: the running tween, the tween placed twice and the loop.
    EXPECT_EQ(log.sink.errors().size(), 3u);
}

TEST_F(TweenTest, KillWithoutCompleteStopsWhereItIs) {
    auto& go = object("Go");
    bool completed = false;
    auto h = tweens.move(go, {10, 0, 0}, 1.0f).setEase(Ease::Linear).onComplete([&] { completed = true; });
    tick(30);
    h.kill();
    // Runs past the planned end; the object has to stay at 5, where it was when killed at the
    // halfway point.
    tick(60);
    EXPECT_FALSE(completed);
    EXPECT_NEAR(go.transform().position().x, 5.0f, 1e-3f);
    h.kill(); // a second kill on a dead handle is harmless
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsEveryCompletion) {
    auto& go = object("Go");
    std::vector<std::string> calls;
    auto seq = tweens.sequence();
    seq.append(tweens.move(go, {10, 0, 0}, 1.0f).onComplete([&] { calls.push_back("move"); }));
    seq.append(tweens.scale(go, glm::vec3(3.0f), 1.0f).onComplete([&] { calls.push_back("scale"); }));
    seq.onComplete([&] { calls.push_back("seq"); });
    tick(10);
    // Only 10 frames in, so the scaling has not begun yet. It still jumps to its end value, and
    // the calls come in playing order with the sequence's own last.
    seq.kill(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"move", "scale", "seq"}));
    EXPECT_EQ(go.transform().position().x, 10.0f);
    EXPECT_EQ(go.transform().localScale(), glm::vec3(3.0f));
}

TEST_F(TweenTest, ARestartFromTheCompletionCallReplacesTheOldAnimation) {
    // A popup shown again kills its running sequence and builds a new one.
    auto& go = object("Popup");
    kit::TweenHandle current;
    int closes = 0;
    auto show = [&] {
        // On the first call the handle is still empty, and killing it must do nothing.
        current.kill();
        current = tweens.sequence();
        current.append(tweens.scale(go, glm::vec3(2.0f), 0.5f));
        current.onComplete([&] { ++closes; });
    };
    show();
    tick(10);
    show();
    // The first sequence would have ended 20 frames into this stretch. No call by frame 29 shows
    // that it is gone, and the new one ends at its own frame 30.
    tick(29);
    EXPECT_EQ(closes, 0);
    tick(2);
    EXPECT_EQ(closes, 1);
}

TEST_F(TweenTest, KillAllOnATargetLeavesOthersRunning) {
    auto& a = object("A");
    auto& b = object("B");
    tweens.move(a, {1, 0, 0}, 1.0f);
    tweens.scale(a, glm::vec3(2.0f), 1.0f);
    auto onB = tweens.move(b, {1, 0, 0}, 1.0f);
    auto seq = tweens.sequence();
    seq.append(tweens.rotate(a, {0, 90, 0}, 1.0f));
    tick(5);
    // The free move and the free scaling count as two; the rotation and the sequence holding it
    // add one. The later call finds nothing left and returns 0.
    EXPECT_EQ(tweens.killAll(a), 3);
    EXPECT_TRUE(onB.isActive());
    EXPECT_FALSE(seq.isActive());
    EXPECT_EQ(tweens.killAll(a, true), 0);
}

TEST_F(TweenTest, DestroyedTargetMidTweenStopsSilently) {
    auto& go = object("Doomed");
    auto& other = object("Other");
    bool completed = false;
    bool seqCompleted = false;
    auto h = tweens.move(go, {10, 0, 0}, 1.0f).onComplete([&] { completed = true; });
    auto seq = tweens.sequence();
    // The target to be destroyed belongs to the second part. It goes while the first part is still
    // scaling the other object, and that part has to stop as well, short of 3.
    seq.append(tweens.scale(other, glm::vec3(3.0f), 0.5f)).append(tweens.scale(go, glm::vec3(2.0f), 0.5f));
    seq.onComplete([&] { seqCompleted = true; });
    auto& survivor = object("Survivor");
    auto unrelated = tweens.move(survivor, {1, 0, 0}, 0.5f);
    tick(10);
    engine.destroy(go);
    // Long enough for every tween here to have finished, so what did not happen was stopped and
    // not merely late.
    tick(60);
    EXPECT_FALSE(h.isActive());
    EXPECT_FALSE(completed);
    // The whole sequence stops: its completion call may reach into the dying scene.
    EXPECT_FALSE(seq.isActive());
    EXPECT_FALSE(seqCompleted);
    EXPECT_LT(other.transform().localScale().x, 3.0f);
    EXPECT_TRUE(unrelated.isComplete() || !unrelated.isActive());
    EXPECT_EQ(survivor.transform().position().x, 1.0f);
}

TEST_F(TweenTest, SceneLoadStopsTweensOnItsObjects) {
    engine.registerScene("Next", [](engine::Scene&) {});
    auto& go = object("Popup");
    bool closed = false;
    auto seq = tweens.sequence();
    seq.append(tweens.scale(go, glm::vec3(2.0f), 1.0f)).onComplete([&] { closed = true; });
    tick(5);
    // The tween system belongs to the engine and outlives the scene, so it has to drop the tweens
    // of the old scene's objects.
    engine.loadSceneNow("Next");
    tick(90);
    EXPECT_FALSE(closed);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, LinkedObjectDestroyedStopsTheCallback) {
    auto& owner = object("Owner");
    bool called = false;
    // A delayed call has no target of its own; the link names the object whose end cancels it.
    tweens.delayedCall(0.5f, [&] { called = true; }).setLink(owner);
    tick(5);
    engine.destroy(owner);
    tick(60);
    EXPECT_FALSE(called);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensUnlessTheyIgnoreIt) {
    auto& frozen = object("Frozen");
    auto& screen = object("Screen");
    tweens.move(frozen, {10, 0, 0}, 1.0f).setEase(Ease::Linear);
    tweens.move(screen, {10, 0, 0}, 1.0f).setEase(Ease::Linear).setIgnoreTimeScale();
    tick(30);
    engine.time().setTimeScale(0.0f);
    // Ten seconds of frames at scale zero: one move stays at its halfway value of 5 while the
    // other runs to its end.
    tick(600);
    EXPECT_NEAR(frozen.transform().position().x, 5.0f, 1e-3f);
    EXPECT_EQ(screen.transform().position().x, 10.0f);
    engine.time().setTimeScale(1.0f);
    // The remaining 30 frames complete the frozen move, so the pause cost it no progress.
    tick(30);
    EXPECT_EQ(frozen.transform().position().x, 10.0f);
}

TEST_F(TweenTest, ZeroDurationTweenSetsTheEndValueOnTheNextStep) {
    auto& go = object("Instant");
    auto& rect = go.addComponent<engine::UiRect>();
    bool done = false;
    tweens.fade(rect, 0.0f, 0.0f).onComplete([&] { done = true; });
    // Nothing changes when the tween is made. That leaves time to attach the completion call
    // before the step that applies the end value.
    EXPECT_EQ(rect.alpha, 1.0f);
    tick();
    EXPECT_EQ(rect.alpha, 0.0f);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, DelayedCallWaitsScaledSeconds) {
    int calls = 0;
    tweens.delayedCall(0.5f, [&] { ++calls; });
    // 29 frames are about 0.483 s; the 30th reaches 0.5 s and fires the call once.
    tick(29);
    EXPECT_EQ(calls, 0);
    tick(1);
    EXPECT_EQ(calls, 1);
}

} // namespace
