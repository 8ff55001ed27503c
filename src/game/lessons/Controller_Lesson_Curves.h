#pragma once
// The consecutive curves: a road of S-bends, lesson "014", repeatable as a challenge once
// passed. Its warning sign goes up as soon as the checker is ready.
#include "game/lessons/RoadCourse.h"

namespace Velmora {

class Controller_Lesson_Curves_Checker;

class Controller_Lesson_Curves_Starter final
    : public RoadCourseStarterFor<Controller_Lesson_Curves_Starter, Controller_Lesson_Curves_Checker> {};

class Controller_Lesson_Curves_Checker final
    : public RoadCourseCheckerFor<Controller_Lesson_Curves_Checker, Controller_Lesson_Curves_Starter> {
public:
    Controller_Lesson_Curves_Checker()
        : RoadCourseCheckerFor(CourseFacts{"014", "Lesson_Curves_Gate_", true, 0.0f}) {}
};

class Controller_Lesson_Curves_Gates final : public RoadCourseGateFor<Controller_Lesson_Curves_Checker> {};

class Controller_Lesson_Curves_Road final
    : public RoadCourseRoadFor<Controller_Lesson_Curves_Checker, Controller_Lesson_Curves_Starter> {};

} // namespace Velmora
