#pragma once
// The spring: an elevated course with a ramp, lesson "017"; once passed it leaves the
// scene and its shortcut jump appears.
#include "game/lessons/GateCourse.h"

namespace Velmora {

class Controller_Lesson_Spring_Checker;

class Controller_Lesson_Spring_Starter final
    : public GateCourseStarterFor<Controller_Lesson_Spring_Starter, Controller_Lesson_Spring_Checker> {};

class Controller_Lesson_Spring_Checker final
    : public GateCourseCheckerFor<Controller_Lesson_Spring_Checker, Controller_Lesson_Spring_Starter> {
public:
    static GateCourseRules MakeRules() {
        GateCourseRules r;
        r.lessonId = "017";
        r.gateEventPrefix = "Lesson_Spring_Gate_";
        r.after = AfterPass::Removed;
        r.doneOnReady = false;
        r.hasSkipper = true;
        return r;
    }
    Controller_Lesson_Spring_Checker() : GateCourseCheckerFor(MakeRules()) {}
};

class Controller_Lesson_Spring_Gates final : public GateCourseGateFor<Controller_Lesson_Spring_Checker, false> {};

} // namespace Velmora
