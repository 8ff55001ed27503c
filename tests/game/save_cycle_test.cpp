// The save cycle on its own: which frames save the positions and which the clocks, and which
// clocks the second half writes.
#include "game_fixture.h"

#include <vector>

#include "game/core/SaveData.h"
#include "game/scenes/SaveCycle.h"

namespace Velmora {
namespace {

using Step = SaveCycle::Step;

TEST(SaveCycleTest, PositionsOnceTwoSecondsGatheredThenTheClocksOnTheNextFrameThenTheCountRestarts) {
    const float timeOut = 2.0f;
    bool isLessonTime = false;
    float timeElapsed = 0.0f;
    SaveCycle cycle(timeOut, isLessonTime, timeElapsed);

    // Half-second frames, with frozen frames (step 0) among them that move nothing.
    const float steps[] = {0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f};
    // The fifth frame brings the sum to 2.0 and saves the positions, the sixth saves the clocks.
    // Its own half second is not counted: the sum starts again with the seventh frame and reaches
    // 2.0 on the eleventh. Halves add up exactly in a float, so no rounding moves these frames.
    const std::vector<Step> expected = {Step::Nothing, Step::Nothing,   Step::Nothing, Step::Nothing,
                                        Step::Positions, Step::Clocks, Step::Nothing, Step::Nothing,
                                        Step::Nothing, Step::Nothing,   Step::Positions, Step::Clocks};
    std::vector<Step> seen;
    for (float dt : steps) seen.push_back(cycle.Next(dt));
    EXPECT_EQ(seen, expected);
}

class SaveCycleStoreTest : public testing::GameFixture {};

TEST_F(SaveCycleStoreTest, TheClocksHalfWritesEachClockOnlyWhileItRuns) {
    boot();
    const float timeOut = 2.0f;
    bool isLessonTime = false;
    float timeElapsed = 0.0f;
    const kit::SaveSettings tim = SaveData::Settings(SaveFile::Tim);
    SaveCycle cycle(timeOut, isLessonTime, timeElapsed);

    // The values are whether a lesson runs, its clock, whether a course runs, and its clock. The
    // course is marked as running here, yet without a lesson its clock is not written either.
    cycle.SaveClocks({false, 100.0f, true, 50.0f});
    EXPECT_FALSE(store().keyExists("LessonTime", tim)) << "no lesson: no clock is written";
    EXPECT_FALSE(store().keyExists("CourseTime", tim));

    cycle.SaveClocks({true, 100.0f, false, 50.0f});
    EXPECT_EQ(store().load<float>("LessonTime", tim), 100.0f);
    EXPECT_FALSE(store().keyExists("CourseTime", tim)) << "no course run: its clock is not written";

    // With both running both are written, and 90 replaces the 100 stored by the call before.
    cycle.SaveClocks({true, 90.0f, true, 40.0f});
    EXPECT_EQ(store().load<float>("LessonTime", tim), 90.0f);
    EXPECT_EQ(store().load<float>("CourseTime", tim), 40.0f);
}

} // namespace
} // namespace Velmora
