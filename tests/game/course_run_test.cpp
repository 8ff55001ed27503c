// A course run on its own: the clock and icon by course, what a start and an end save, and a
// time-out on a course whose checker is not in the scene.
#include "game_fixture.h"

#include "engine/ui/ui_text.h"
#include "game/core/SaveData.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/CourseRun.h"

namespace Velmora {
namespace {

TEST(CourseRunTest, SecondsAndIconsByCourse) {
    struct Case {
        const char* course;
        bool done;
        float seconds;
        int icon, resumedIcon;
    };
    const Case cases[] = {{"013", false, 130, 0, 0}, {"013", true, 115, 0, 0}, {"014", false, 70, 1, 1},
                          {"015", true, 17, 2, 2},   {"018", false, 140, 3, 3}, {"017", true, 120, 5, 5},
                          {"019", false, 120, 0, 6}, {"020", true, 120, 0, 0}, {"", false, 120, 0, 0}};
    for (const Case& c : cases) {
        const auto [s, icon] = CourseRun::Clock(c.course, c.done);
        EXPECT_FLOAT_EQ(s, c.seconds) << c.course;
        EXPECT_EQ(icon, c.icon) << c.course;
        EXPECT_EQ(CourseRun::ResumeIcon(c.course), c.resumedIcon) << c.course;
    }
}

class CourseRunStoreTest : public testing::GameFixture {
protected:
    bool isCourse = false;
    std::string curCourseName;
    float CourseTime = 0.0f;
    bool isTmpCourseLessonDone = false;
};

TEST_F(CourseRunStoreTest, AStartSavesTheRunAndATimeOutWithoutACheckerEndsItAndSavesTheEnd) {
    boot();
    const kit::SaveSettings ply = SaveData::Settings(SaveFile::Ply);
    const kit::SaveSettings tim = SaveData::Settings(SaveFile::Tim);
    CourseRun run({isCourse, curCourseName, CourseTime, isTmpCourseLessonDone});
    store().save("CourseTime", 0.0f, tim); // what the last run's end leaves

    run.Start("019", true);
    EXPECT_TRUE(isCourse);
    EXPECT_TRUE(isTmpCourseLessonDone);
    EXPECT_FLOAT_EQ(CourseTime, 120.0f);
    EXPECT_EQ(store().load<bool>("isCourse", ply), true);
    EXPECT_EQ(store().load<std::string>("curCourseName", ply), "019");
    // Killed before the save cycle comes round, the run must come back with its time, not time out at once.
    EXPECT_EQ(store().load<float>("CourseTime", tim), 120.0f);

    engine::UiText label;
    run.Tick(59.5f, &label);
    EXPECT_EQ(label.text, "01:00");
    EXPECT_TRUE(isCourse);
    run.Tick(60.5f, &label);
    EXPECT_FALSE(isCourse);
    EXPECT_EQ(curCourseName, "");
    EXPECT_EQ(store().load<bool>("isCourse", ply), false);
    EXPECT_EQ(store().load<std::string>("curCourseName", ply), "");
    EXPECT_EQ(store().load<float>("CourseTime", tim), 0.0f);
    EXPECT_EQ(events->count("Lesson_" + Manager_Lesson::GetCourseName("019") + "_Exit"), 1);
}

} // namespace
} // namespace Velmora
