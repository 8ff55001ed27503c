#pragma once
// The super crank: a narrow road of right-angle turns, lesson "013", repeatable as a
// challenge once passed.
#include "game/lessons/RoadCourse.h"

namespace Velmora {

class Controller_Lesson_Crank_Checker;

class Controller_Lesson_Crank_Starter final
    : public RoadCourseStarterFor<Controller_Lesson_Crank_Starter, Controller_Lesson_Crank_Checker> {};

class Controller_Lesson_Crank_Checker final
    : public RoadCourseCheckerFor<Controller_Lesson_Crank_Checker, Controller_Lesson_Crank_Starter> {
public:
    Controller_Lesson_Crank_Checker()
        : RoadCourseCheckerFor(CourseFacts{"013", "Lesson_Crank_Gate_", false, 180.0f}) {}
};

class Controller_Lesson_Crank_Gates final : public RoadCourseGateFor<Controller_Lesson_Crank_Checker> {};

class Controller_Lesson_Crank_Road final
    : public RoadCourseRoadFor<Controller_Lesson_Crank_Checker, Controller_Lesson_Crank_Starter> {};

} // namespace Velmora
