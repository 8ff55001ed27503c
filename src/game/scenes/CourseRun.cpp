#include "game/scenes/CourseRun.h"

#include "engine/ui/ui_text.h"
#include "game/core/SaveData.h"
#include "game/lessons/CourseParts.h"
#include "game/lessons/CourseProtocol.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/LessonClock.h"
#include "game/ui/Controller_UI_Player.h"
#include "game/ui/Controller_UI_PopupCenter.h"

namespace Velmora {

std::pair<float, int> CourseRun::Clock(const std::string& CourseName, bool isLessonDone) {
    struct Row {
        const char* id;
        float firstS, againS;
        int icon;
    };
    static const Row kRows[] = {
        {"013", 130, 115, 0}, {"014", 70, 55, 1}, {"015", 30, 17, 2}, {"018", 140, 120, 3}, {"017", 140, 120, 5},
    };
    for (const Row& r : kRows)
        if (CourseName == r.id) return {isLessonDone ? r.againS : r.firstS, r.icon};
    return {120.0f, 0};
}

int CourseRun::ResumeIcon(const std::string& CourseName) {
    static const std::pair<const char*, int> kIcons[] = {{"013", 0}, {"014", 1}, {"015", 2}, {"018", 3}, {"017", 5},
                                                          {"019", 6}};
    for (const auto& [id, icon] : kIcons)
        if (CourseName == id) return icon;
    return 0;
}

// The icon is set only with the timer shown; hiding leaves the last icon in place.
void CourseRun::ShowTimer(bool shown, int icon) const {
    Controller_UI_Player* hud = Controller_UI_Player::Instance();
    if (!hud) return;
    hud->DisplayCourseTimer(shown, m_run.isTmpCourseLessonDone, true);
    if (shown) hud->SetCourseIcon(icon);
}

void CourseRun::Start(const std::string& CourseName, bool isLessonDone) {
    m_run.curCourseName = CourseName;
    m_run.isTmpCourseLessonDone = isLessonDone;
    const auto [seconds, icon] = Clock(CourseName, isLessonDone);
    m_run.CourseTime = seconds;
    m_run.isCourse = true;
    SaveData::Save(SaveKeys::isCourse, true);
    SaveData::Save(SaveKeys::curCourseName, m_run.curCourseName);
    // The save cycle keeps the clock from here on; saving the full time now means an app killed before its next
    // round resumes the run with the time it had, not with the zero the last run's end left behind.
    SaveData::Save(SaveKeys::CourseTime, m_run.CourseTime);
    ShowTimer(true, icon);
}

void CourseRun::End() {
    ShowTimer(false, 0);
    m_run.isCourse = false;
    m_run.curCourseName.clear();
    SaveData::Save(SaveKeys::isCourse, false);
    SaveData::Save(SaveKeys::curCourseName, m_run.curCourseName);
    SaveData::Save(SaveKeys::CourseTime, 0.0f);
}

void CourseRun::Exit(bool isTimeOut) {
    if (isTimeOut)
        if (Controller_UI_PopupCenter* center = Controller_UI_PopupCenter::Instance())
            center->Show("TimeOut", m_run.isTmpCourseLessonDone);
    ShowTimer(false, 0);
    // The course's checker takes its exit and ends the run; a course without a checker in
    // this scene has its run ended here, so nothing is left half open.
    const std::string course = m_run.curCourseName;
    if (CourseChecker* checker = CheckerEndedByScene(course)) checker->ExitRun();
    else if (!course.empty()) End();
    SaveData::Analytics().logEvent("Lesson_" + Manager_Lesson::GetCourseName(course) + "_Exit",
                                   {{"isTmpCourseLessonDone", m_run.isTmpCourseLessonDone}});
}

void CourseRun::Resume() {
    const std::string& course = m_run.curCourseName;
    if (CourseStarter* starter = StarterResumedByScene(course)) starter->Resume();
    const Manager_Lesson* lessons = Manager_Lesson::Instance();
    m_run.isTmpCourseLessonDone = lessons && lessons->CheckDoneLesson(course);
    SaveData::Analytics().logEvent("Lesson_" + Manager_Lesson::GetCourseName(course) + "_Resume",
                                   {{"isTmpCourseLessonDone", m_run.isTmpCourseLessonDone}});
    ShowTimer(true, ResumeIcon(course));
}

void CourseRun::Tick(float dt, engine::UiText* label) {
    m_run.CourseTime -= dt;
    if (label) label->setText(LessonClock::Format(m_run.CourseTime));
    if (m_run.CourseTime <= 0.0f) {
        m_run.isCourse = false;
        Exit(true);
    }
}

} // namespace Velmora
