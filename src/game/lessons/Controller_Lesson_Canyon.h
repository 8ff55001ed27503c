#pragma once
// The canyon: a climb to a high section and a descent, lesson "016"; every gate in any
// order, the height it must keep set by the last gate passed; no clock, no events.
#include "game/lessons/GateCourse.h"

namespace Velmora {

class Controller_Lesson_Canyon_Checker;

class Controller_Lesson_Canyon_Starter final
    : public GateCourseStarterFor<Controller_Lesson_Canyon_Starter, Controller_Lesson_Canyon_Checker> {};

class Controller_Lesson_Canyon_Checker final
    : public GateCourseCheckerFor<Controller_Lesson_Canyon_Checker, Controller_Lesson_Canyon_Starter> {
public:
    static GateCourseRules MakeRules() {
        GateCourseRules r;
        r.lessonId = "016";
        r.gates = GateRule::AnyOrder;
        r.after = AfterPass::Removed;
        r.clock = CourseClock::None;
        r.runEvents = false;
        r.doneOnReady = false;
        r.atOrBelow = true;
        r.readyDropY = 52.0f;
        r.stepLimits = true;
        return r;
    }
    Controller_Lesson_Canyon_Checker() : GateCourseCheckerFor(MakeRules()) {}
};

class Controller_Lesson_Canyon_Gates final : public GateCourseGateFor<Controller_Lesson_Canyon_Checker, false> {};

} // namespace Velmora
