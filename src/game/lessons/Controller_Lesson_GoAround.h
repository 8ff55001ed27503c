#pragma once
// The outer circuit round the practice grounds, lesson "012": every gate strictly in order;
// one out of order quietly ends the run. Gone once passed.
#include "game/lessons/GateCourse.h"

namespace Velmora {

class Controller_Lesson_GoAround_Checker;

class Controller_Lesson_GoAround_Starter final
    : public GateCourseStarterFor<Controller_Lesson_GoAround_Starter, Controller_Lesson_GoAround_Checker> {};

class Controller_Lesson_GoAround_Checker final
    : public GateCourseCheckerFor<Controller_Lesson_GoAround_Checker, Controller_Lesson_GoAround_Starter> {
public:
    static GateCourseRules MakeRules() {
        GateCourseRules r;
        r.lessonId = "012";
        r.gateEventPrefix = "Lesson_GoAround_Gate_";
        r.fail = CourseFail::OutOfOrder;
        r.gates = GateRule::StrictOrder;
        r.after = AfterPass::Removed;
        r.clock = CourseClock::Panel;
        r.panelIcon = 4;
        r.doneOnReady = false;
        return r;
    }
    Controller_Lesson_GoAround_Checker() : GateCourseCheckerFor(MakeRules()) {}
};

class Controller_Lesson_GoAround_Gates final : public GateCourseGateFor<Controller_Lesson_GoAround_Checker, false> {};

} // namespace Velmora
