// The frame-time watch on a simulated clock: slow frames lower the cost step by step and
// quick ones raise it back to the player's level, never above; a vsync that hides the room
// is probed now and then, less often after each failed try.
#include <gtest/gtest.h>

#include "backend/adaptive_quality.h"

namespace {

constexpr double kBudget = 1.0 / 60.0;

// Frames of this work time for this long; returns the number of cost changes.
int run(backend::AdaptiveQuality& q, double workS, double seconds) {
    int changes = 0;
    for (double t = 0; t < seconds; t += workS) changes += q.frameDone(workS) ? 1 : 0;
    return changes;
}

TEST(AdaptiveQuality, SlowFramesLowerTheCostAndQuickOnesBringTheLevelBack) {
    backend::AdaptiveQuality q(kBudget);
    const backend::FrameCost top = backend::GlRenderer::costOfLevel(3);
    q.setCeiling(top);
    EXPECT_EQ(run(q, 0.2, 0.9), 0) << "the first second (loading) is not judged";
    EXPECT_EQ(run(q, kBudget, 30.0), 0) << "frames on budget change nothing";
    EXPECT_EQ(run(q, 0.3, 0.6), 0) << "a short stall changes nothing";
    run(q, kBudget, 3.0);

    run(q, 0.040, 2.5);
    EXPECT_EQ(q.step(), 1);
    EXPECT_FALSE(q.cost().antiAlias) << "anti-aliasing goes first";
    EXPECT_TRUE(q.cost().shadows);
    run(q, 0.040, 30.0);
    EXPECT_FALSE(q.cost().shadows);
    EXPECT_LT(q.cost().renderScale, 0.7f);
    const int bottom = q.step();
    run(q, 0.040, 10.0);
    EXPECT_EQ(q.step(), bottom) << "nothing below the last step";

    run(q, 0.005, 60.0);
    EXPECT_EQ(q.step(), 0);
    EXPECT_EQ(q.cost(), top) << "back to the player's level, and no further";
}

TEST(AdaptiveQuality, BehindAVsyncItProbesUpwardLessOftenAfterEachFailedTry) {
    backend::AdaptiveQuality q(kBudget);
    q.setCeiling(backend::GlRenderer::costOfLevel(3));
    run(q, 0.030, 4.0);
    ASSERT_EQ(q.step(), 1);
    // Frames now exactly on budget (the swap waits for the display): no room is ever seen.
    std::vector<double> ups;
    double t = 0.0;
    for (; t < 120.0; t += kBudget) {
        const int before = q.step();
        // The top step is too slow for this machine: 30 ms frames whenever it is tried.
        const bool changed = q.frameDone(q.step() == 0 ? 0.030 : kBudget);
        if (changed && q.step() < before) ups.push_back(t);
    }
    ASSERT_GE(ups.size(), 3u);
    EXPECT_GT(ups[2] - ups[1], 1.5 * (ups[1] - ups[0])) << "each failed try waits longer";
    EXPECT_EQ(q.step(), 1);
}

} // namespace
