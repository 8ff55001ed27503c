// The autoplay's walks on foot in a window, where the engine steps by the time a frame took:
// what they report and the limits they keep are game seconds, not frames of 1/60 s.
#include "game/game_fixture.h"

#include "content/autoplay/people_tour.h"
#include "content/autoplay/school_routine.h"
#include "content/autoplay/stage_clock.h"
#include "game/world/Manager_Mission.h"
#include "game/world/Manager_NPC_Talking.h"

namespace Velmora {
namespace {

constexpr float kSlowFrameS = 1.0f / 30.0f;

class AutoplayOnFootTest : public testing::GameFixture {
protected:
    void slowFrame() {
        engine().input().beginFrame();
        engine().tick(kSlowFrameS);
    }
};

TEST_F(AutoplayOnFootTest, TheSchoolWalkCountsTheGameSecondsOfSlowFrames) {
    boot();
    enterGameScene();
    content::autoplay::SchoolRoutine school;
    school.begin(engine());
    const double startS = engine().time().time();
    for (int i = 0; i < 120; ++i) {
        slowFrame();
        ASSERT_EQ(school.step(engine(), engine().time().deltaTime()),
                  content::autoplay::RoutineStatus::Running)
            << school.note();
    }
    EXPECT_NEAR(school.clearedAfterS(), engine().time().time() - startS, 1e-3);
    school.end(engine());
}

TEST_F(AutoplayOnFootTest, TheTourTalksAtSlowFramesAndCountsTheirGameSeconds) {
    boot();
    enterGameScene();
    content::autoplay::PeopleTour tour({content::autoplay::PeopleTour::everyone().front()});
    const double startS = engine().time().time();
    double talkOpenS = 0.0;
    for (int i = 0; i < 30 * 60 && !tour.finished(); ++i) {
        tour.step(engine());
        slowFrame();
        if (Manager_NPC_Talking::Instance()->isTalking) talkOpenS += kSlowFrameS;
    }
    ASSERT_TRUE(tour.cleared()) << tour.failure();
    EXPECT_TRUE(Manager_Mission::Instance()->CheckDoneMission(Manager_NPC_Talking::MissionOf("Kouchou_AI")));
    // The tour reads the step of the frame before its own: one frame either way.
    EXPECT_NEAR(tour.elapsedS(), engine().time().time() - startS, kSlowFrameS * 1.5);
    // A moment (0.75 s) to read the line, then the talk button closes it.
    EXPECT_NEAR(talkOpenS, 0.75, 2 * kSlowFrameS);
}

// At a fixed 1/60 s a limit or a repeat falls on the same frame whatever the rounding of
// the sum; at a step that does not divide it, on the frame nearest it.
TEST(StageClockTest, LimitsAndRepeatsFallOnTheFrameThatReachesThem) {
    struct Case {
        float dtS;
        int overAt;  // first frame past 0.75 s
        int reachAt; // first frame reaching 1/6 s
        std::vector<int> everyThird; // frames reaching each 1/3 s, up to frame 60
    };
    const Case cases[] = {
        {1.0f / 60.0f, 46, 10, {20, 40, 60}},
        {1.0f / 24.0f, 19, 4, {8, 16, 24, 32, 40, 48, 56}},
        {1.0f / 20.0f, 16, 3, {7, 13, 20, 27, 33, 40, 47, 53, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dtS);
        content::autoplay::StageClock clock;
        int overAt = 0, reachAt = 0;
        std::vector<int> beats;
        for (int frame = 1; frame <= 60; ++frame) {
            clock.advance(c.dtS);
            if (!overAt && clock.over(0.75)) overAt = frame;
            if (!reachAt && clock.reached(1.0 / 6)) reachAt = frame;
            if (clock.every(1.0 / 3)) beats.push_back(frame);
        }
        EXPECT_EQ(overAt, c.overAt);
        EXPECT_EQ(reachAt, c.reachAt);
        EXPECT_EQ(beats, c.everyThird);
    }
    content::autoplay::StageClock clock;
    clock.advance(1.0f / 60.0f);
    clock.restart();
    EXPECT_DOUBLE_EQ(clock.seconds(), 0.0);
    EXPECT_FALSE(clock.every(1.0 / 3)) << "a restart is no beat";
}

} // namespace
} // namespace Velmora
