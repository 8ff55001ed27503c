/*
 * Describes lesson "018" to the shared gate course through a rules object that the checker's
 * constructor passes to its base.
 */
#pragma once
// The mountain: a climbing road above the grounds, lesson "018", repeatable as a challenge.
#include "game/lessons/GateCourse.h"

namespace Velmora {

class Controller_Lesson_Mountain_Checker;

class Controller_Lesson_Mountain_Starter final
    : public GateCourseStarterFor<Controller_Lesson_Mountain_Starter, Controller_Lesson_Mountain_Checker> {};

class Controller_Lesson_Mountain_Checker final
    : public GateCourseCheckerFor<Controller_Lesson_Mountain_Checker, Controller_Lesson_Mountain_Starter> {
public:
    // Static, because it runs before the base class is constructed. Fields not set here keep the
    // GateCourseRules defaults, so a changed default also changes this course.
    static GateCourseRules MakeRules() {
        GateCourseRules r;
        r.lessonId = "018";
        r.gateEventPrefix = "Mountain_Gates_";
        return r;
    }
    Controller_Lesson_Mountain_Checker() : GateCourseCheckerFor(MakeRules()) {}
};

class Controller_Lesson_Mountain_Gates final : public GateCourseGateFor<Controller_Lesson_Mountain_Checker, true> {};

} // namespace Velmora
