// The lesson clock on its own: the mm:ss label, the countdown from a start or an extension,
// and the moment the time is up.
#include <gtest/gtest.h>

#include <utility>

#include "engine/ui/ui_text.h"
#include "game/scenes/LessonClock.h"

namespace Velmora {
namespace {

TEST(LessonClockTest, MinutesAndSecondsTruncated) {
    const std::pair<float, const char*> cases[] = {
        {1799.5f, "29:59"}, {760.0f, "12:40"}, {59.99f, "00:59"}, {0.0f, "00:00"}, {3600.0f, "00:00"}, {3725.0f, "02:05"},
    };
    for (const auto& [s, text] : cases) EXPECT_EQ(LessonClock::Format(s), text) << s;
}

TEST(LessonClockTest, CountsDownByEachStepLessTheStepReadAtTheStartAndIsUpAtZero) {
    float timeLeft = 0.0f, startStep = 0.0f;
    LessonClock clock(timeLeft, startStep);
    engine::UiText label;

    clock.Run(1.0f, 0.0f); // started from a frozen screen: its frame's step is 0
    EXPECT_FALSE(clock.Tick(0.25f, &label));
    EXPECT_FALSE(clock.Tick(0.25f, &label));
    EXPECT_FALSE(clock.Tick(0.25f, &label));
    EXPECT_TRUE(clock.Tick(0.25f, &label)) << "exactly 0 left is up";
    EXPECT_EQ(label.text, "00:00");

    clock.Run(600.0f, 0.0f); // an extension sets the time, whatever was left
    EXPECT_FLOAT_EQ(timeLeft, 600.0f);
    EXPECT_EQ(clock.Text(), "10:00");

    clock.Run(10.0f, 0.1f); // started from a frame that was not frozen
    EXPECT_FALSE(clock.Tick(0.5f, &label));
    EXPECT_FLOAT_EQ(timeLeft, 9.6f);
    EXPECT_FLOAT_EQ(startStep, 0.1f);
}

} // namespace
} // namespace Velmora
