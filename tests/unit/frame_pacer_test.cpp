// Frame pacing of the windowed loop, on a simulated clock: a refused vsync is paced from the
// first frame, a vsync the driver ignores is found out and paced, a working one is left alone,
// and a stall is not followed by a burst of unpaced frames.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/frame_pacer.h"

namespace {

// Runs frames whose work takes the given seconds (the swap included); returns the start-to-start
// intervals the pacer produced.
std::vector<double> run(engine::FramePacer& pacer, const std::vector<double>& workS) {
    std::vector<double> intervals;
    double now = 0.0, start = 0.0;
    for (double w : workS) {
        now += w;
        now += pacer.afterPresent(now);
        intervals.push_back(now - start);
        start = now;
    }
    return intervals;
}

TEST(FramePacer, RefusedVsyncIsPacedToTheRefreshRateFromTheStart) {
    for (int hz : {60, 144, 0}) {
        SCOPED_TRACE(hz);
        engine::FramePacer pacer(hz, false);
        const double period = 1.0 / (hz > 0 ? hz : 60); // unknown: 60 Hz
        const std::vector<double> got = run(pacer, std::vector<double>(20, 0.002));
        for (std::size_t i = 2; i < got.size(); ++i) EXPECT_NEAR(got[i], period, 1e-9) << i;
    }
}

TEST(FramePacer, AWorkingVsyncIsLeftAloneAndAnIgnoredOneIsFoundOut) {
    engine::FramePacer blocking(60, true);
    for (double s : run(blocking, std::vector<double>(100, 1.0 / 60))) EXPECT_NEAR(s, 1.0 / 60, 1e-9);
    EXPECT_FALSE(blocking.pacing());

    engine::FramePacer ignored(60, true);
    const std::vector<double> got = run(ignored, std::vector<double>(100, 0.001));
    EXPECT_TRUE(ignored.pacing());
    EXPECT_NEAR(got[10], 0.001, 1e-9); // spins at first...
    EXPECT_NEAR(got.back(), 1.0 / 60, 1e-9); // ...then at the refresh rate
}

TEST(FramePacer, SlowFramesAreNotDelayedAndAStallBringsNoBurst) {
    engine::FramePacer pacer(60, false);
    std::vector<double> work(10, 0.002);
    work.push_back(0.25); // a stall
    work.insert(work.end(), 10, 0.002);
    work.insert(work.end(), 5, 0.030); // slower than the display
    const std::vector<double> got = run(pacer, work);
    EXPECT_NEAR(got[10], 0.25, 1e-9);
    for (std::size_t i = 11; i < 21; ++i) EXPECT_NEAR(got[i], 1.0 / 60, 1e-9) << i;
    for (std::size_t i = 21; i < got.size(); ++i) EXPECT_NEAR(got[i], 0.030, 1e-9) << i;
}

} // namespace
