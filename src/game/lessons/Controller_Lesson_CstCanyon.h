#pragma once
// The consecutive canyon: elevated jumps one after another, lesson "019", a challenge once
// passed; no clock, the HUD shows its panel.
#include "game/lessons/GateCourse.h"

namespace Velmora {

class Controller_Lesson_CstCanyon_Checker;

class Controller_Lesson_CstCanyon_Starter final
    : public GateCourseStarterFor<Controller_Lesson_CstCanyon_Starter, Controller_Lesson_CstCanyon_Checker> {};

class Controller_Lesson_CstCanyon_Checker final
    : public GateCourseCheckerFor<Controller_Lesson_CstCanyon_Checker, Controller_Lesson_CstCanyon_Starter> {
public:
    static GateCourseRules MakeRules() {
        GateCourseRules r;
        r.lessonId = "019";
        r.gateEventPrefix = "Lesson_CstCanyon_Gate_";
        r.clock = CourseClock::Panel;
        r.panelIcon = 6;
        r.runEvents = false;
        r.carOnReady = true;
        return r;
    }
    Controller_Lesson_CstCanyon_Checker() : GateCourseCheckerFor(MakeRules()) {}
};

class Controller_Lesson_CstCanyon_Gates final : public GateCourseGateFor<Controller_Lesson_CstCanyon_Checker, true> {};

} // namespace Velmora
