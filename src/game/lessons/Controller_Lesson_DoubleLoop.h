#pragma once
// The double loop: two vertical loops inside the checker's volume, gates strictly in order;
// no lesson, every clear pays its reward.
#include "game/lessons/GateCourse.h"

namespace Velmora {

class Controller_Lesson_DoubleLoop_Checker;

class Controller_Lesson_DoubleLoop_Starter final
    : public GateCourseStarterFor<Controller_Lesson_DoubleLoop_Starter, Controller_Lesson_DoubleLoop_Checker> {};

class Controller_Lesson_DoubleLoop_Checker final
    : public GateCourseCheckerFor<Controller_Lesson_DoubleLoop_Checker, Controller_Lesson_DoubleLoop_Starter> {
public:
    static GateCourseRules MakeRules() {
        GateCourseRules r;
        r.lessonId = "020";
        r.gateEventPrefix = "Lesson_DoubleLoop_Gate_";
        r.fail = CourseFail::LeftVolume;
        r.gates = GateRule::StrictOrder;
        r.after = AfterPass::AlwaysReward;
        r.clock = CourseClock::Panel;
        r.panelIcon = 7;
        r.doneOnReady = false;
        return r;
    }
    Controller_Lesson_DoubleLoop_Checker() : GateCourseCheckerFor(MakeRules()) {}
};

class Controller_Lesson_DoubleLoop_Gates final : public GateCourseGateFor<Controller_Lesson_DoubleLoop_Checker, false> {};

} // namespace Velmora
