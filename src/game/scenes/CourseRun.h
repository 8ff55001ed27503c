#pragma once
// A timed course run inside a lesson, kept in the scene's fields: its start by a course's
// checker, its resume after a reload, its exit (time-out, position reset, end of the lesson)
// and its end, the course clock, and the HUD's course timer and icon.
#include <string>
#include <utility>

namespace engine {
class UiText;
}

namespace Velmora {

class CourseRun {
public:
    struct Fields {
        bool& isCourse;
        std::string& curCourseName;
        float& CourseTime;
        bool& isTmpCourseLessonDone;
    };

    explicit CourseRun(const Fields& fields) : m_run(fields) {}

    void Start(const std::string& CourseName, bool isLessonDone);
    void End();
    // The run ends early: the course's checker takes the car's exit and ends the run.
    void Exit(bool isTimeOut);
    // After a reload: the course's starter picks the saved run up, on the saved clock.
    void Resume();
    // One frame of the lesson: the clock counts down; at 0 the run ends as a time-out.
    void Tick(float dt, engine::UiText* label);

    // Seconds and course icon of a run, by course and whether its lesson is already done.
    static std::pair<float, int> Clock(const std::string& CourseName, bool isLessonDone);
    // The course icon of a resumed run.
    static int ResumeIcon(const std::string& CourseName);

private:
    void ShowTimer(bool shown, int icon) const;

    Fields m_run;
};

} // namespace Velmora
