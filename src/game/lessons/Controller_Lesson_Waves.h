/*
 * Sets the gate course rules for lesson "015". The starter, checker and gates name each other as
 * template arguments, which ties them together as one course.
 */
#pragma once
// The waves: an elevated road of humps, lesson "015"; every gate in any order, then gone.
#include "game/lessons/GateCourse.h"

namespace Velmora {

class Controller_Lesson_Waves_Checker;

class Controller_Lesson_Waves_Starter final
    : public GateCourseStarterFor<Controller_Lesson_Waves_Starter, Controller_Lesson_Waves_Checker> {};

class Controller_Lesson_Waves_Checker final
    : public GateCourseCheckerFor<Controller_Lesson_Waves_Checker, Controller_Lesson_Waves_Starter> {
public:
    // Changes only what differs from the GateCourseRules defaults; the clock, for one, is left as
    // it comes. Static, since the constructor calls it before the base exists.
    static GateCourseRules MakeRules() {
        GateCourseRules r;
        r.lessonId = "015";
        r.gateEventPrefix = "Lesson_Waves_Gate_";
        r.gates = GateRule::AnyOrder;
        r.after = AfterPass::Removed;
        r.doneOnReady = false;
        r.atOrBelow = true;
        return r;
    }
    Controller_Lesson_Waves_Checker() : GateCourseCheckerFor(MakeRules()) {}
};

class Controller_Lesson_Waves_Gates final : public GateCourseGateFor<Controller_Lesson_Waves_Checker, false> {};

} // namespace Velmora
