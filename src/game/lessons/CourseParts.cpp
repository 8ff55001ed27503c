/*
 * Finds the checker or starter of a course by its lesson ID, and ends the runs of the courses the
 * scene does not record. The objects are looked up on each call and can be null, so callers test
 * the result and should not keep it past a course's removal.
 */
#include "game/lessons/CourseParts.h"

#include "game/lessons/Controller_Lesson_Canyon.h"
#include "game/lessons/Controller_Lesson_Crank.h"
#include "game/lessons/Controller_Lesson_CstCanyon.h"
#include "game/lessons/Controller_Lesson_Curves.h"
#include "game/lessons/Controller_Lesson_DoubleLoop.h"
#include "game/lessons/Controller_Lesson_GoAround.h"
#include "game/lessons/Controller_Lesson_Mountain.h"
#include "game/lessons/Controller_Lesson_Spring.h"
#include "game/lessons/Controller_Lesson_Waves.h"

namespace Velmora {

// The road courses never leave the scene, so a missing one is logged; the once-only
// courses may have gone for good.
CourseChecker* CheckerEndedByScene(const std::string& id) {
    if (id == "013") return Controller_Lesson_Crank_Checker::Instance();
    if (id == "014") return Controller_Lesson_Curves_Checker::Instance();
    if (id == "015") return Controller_Lesson_Waves_Checker::TryInstance();
    if (id == "017") return Controller_Lesson_Spring_Checker::TryInstance();
    if (id == "018") return Controller_Lesson_Mountain_Checker::TryInstance();
    // ID 019 also lands here, although StarterResumedByScene knows it: its checker is among those
    // EndRunsNotRecordedByScene ends.
    return nullptr;
}

CourseStarter* StarterResumedByScene(const std::string& id) {
    if (id == "013") return Controller_Lesson_Crank_Starter::Instance();
    if (id == "014") return Controller_Lesson_Curves_Starter::Instance();
    if (id == "015") return Controller_Lesson_Waves_Starter::TryInstance();
    if (id == "017") return Controller_Lesson_Spring_Starter::TryInstance();
    if (id == "018") return Controller_Lesson_Mountain_Starter::TryInstance();
    if (id == "019") return Controller_Lesson_CstCanyon_Starter::TryInstance();
    return nullptr;
}

void EndRunsNotRecordedByScene() {
    // These four lookups may give null for a course that is not in the scene, so the loop tests
    // each entry before use.
    CourseChecker* const unrecorded[] = {
        Controller_Lesson_Canyon_Checker::TryInstance(), Controller_Lesson_GoAround_Checker::TryInstance(),
        Controller_Lesson_DoubleLoop_Checker::TryInstance(), Controller_Lesson_CstCanyon_Checker::TryInstance()};
    // A checker that is ready but not running is left as it is, so its car can still start.
    for (CourseChecker* checker : unrecorded)
        if (checker && checker->IsChecking()) checker->ExitRun();
}

} // namespace Velmora
