#pragma once
// The height and gate courses: the shared run protocol, where a run fails by dropping below
// the course's height, by a gate taken out of order or by leaving the checker's volume; a
// clear may need every gate (in any order or strictly in order); and a course either stays
// as a challenge or leaves the scene once passed. Each course fills in a GateCourseRules and
// derives its named classes from the templates here.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/singleton.h"
#include "game/lessons/CourseProtocol.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

namespace Velmora {

class GateCourseStarter;

enum class GateRule { None, AnyOrder, StrictOrder };
enum class AfterPass {
    Challenge,      // repeatable; the entrance turns blue and clears again pay the repeat reward
    Removed,        // starter and checker leave the scene
    AlwaysReward,   // no lesson: every clear pays the course's reward
};
enum class CourseClock {
    Scene, // the game scene's timed course run
    Panel, // the HUD's course panel without a time
    None,
};
enum class CourseFail {
    Height,      // the car drops below the course's height
    OutOfOrder,  // a gate taken out of order (silently)
    LeftVolume,  // out of order or out of the checker's volume, with a popup
};

struct GateCourseRules {
    std::string lessonId;        // "015"; "020" for the double loop
    std::string gateEventPrefix; // "Lesson_Waves_Gate_"; empty: gates send nothing
    CourseFail fail = CourseFail::Height;
    GateRule gates = GateRule::None;
    AfterPass after = AfterPass::Challenge;
    CourseClock clock = CourseClock::Scene;
    int panelIcon = 0;
    bool runEvents = true;         // "Lesson_<course>_Start/_Finish/_CourseOut"
    bool doneOnReady = true;       // getting ready looks up whether the lesson is done
    bool atOrBelow = false;        // the course-out height counts as out
    float readyDropY = 51.0f;      // below this a ready checker quietly drops its ready state
    bool stepLimits = false;       // the course-out height depends on the last gate passed
    bool hasSkipper = false;       // a clear shows the shortcut
    bool carOnReady = false;       // getting ready (and resuming) takes hold of the car
};

// The course-out height of a course whose limit follows its gates: the approach, the high
// section between gates 1 and 3, and the descent after gate 4.
float StepCourseOutY(int curGateNum);

class GateCourseChecker : public CourseChecker {
public:
    std::vector<engine::GameObject*> Gates; // index = gate number; the goal is not in it
    engine::GameObject* SpringSkipper = nullptr;

    void CheckPassed(int GateNum);
    bool IsAllPassed() const;
    void ClearArray();
    void DoExit();
    void ExitRun() override { DoExit(); }
    bool IsAllDone() const { return isAllDone; }
    int CurGateNum() const { return curGateNum; }
    int LastGateNum() const { return lastGateNum; }

    void OnGate(CourseGate& gate) override;
    bool TurnsBlueWhenDone() const override { return rules.after == AfterPass::Challenge; }

    const GateCourseRules& Rules() const { return rules; }
    // The course-out height while running (the car must stay above it).
    float CourseOutY() const;

    void start() override;
    void update() override;
    void onTriggerExit(engine::Collider& other) override;

protected:
    explicit GateCourseChecker(GateCourseRules rules);
    virtual GateCourseStarter* GateStarter() const = 0;
    CourseStarter* Starter() const override;

    bool LessonDoneOnReady() const override;
    void OnReady() override;
    void OnStart() override;
    bool MayFinish() const override { return rules.gates == GateRule::None || isAllDone; }
    void OnClear() override;
    void AfterClear() override;
    void OnResume() override;

private:
    void CourseOut(bool popup);
    void MarkPassed(int num, bool passed);
    bool IsPassed(int num) const;
    void HidePanel();

    GateCourseRules rules;
    bool isAllDone = false;
    int curGateNum = 0;
    int lastGateNum = 0;
};

class GateCourseStarter : public CourseStarter {
public:
    engine::GameObject* Skipper = nullptr;
    bool isLessonNow = false;

    void DoDestroy();

    void start() override;

protected:
    GateCourseStarter() = default;
    virtual GateCourseChecker* GateCheckerOf() const = 0;
    CourseChecker* CheckerOf() const override;
};

// The spring course's shortcut: a volume that throws the car to its landing point.
class Controller_Lesson_Spring_Skipper final : public engine::Component,
                                               public engine::SceneSingleton<Controller_Lesson_Spring_Skipper> {
public:
    engine::GameObject* PlayerCar = nullptr;
    engine::GameObject* Goal = nullptr;

    void FinishJump();

    void awake() override { SetInstance(this); }
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
};

template <class Self, class CheckerT> class GateCourseStarterFor : public GateCourseStarter,
                                                                   public engine::SceneSingleton<Self> {
public:
    void awake() override { engine::SceneSingleton<Self>::SetInstance(static_cast<Self*>(this)); }

protected:
    GateCourseChecker* GateCheckerOf() const override { return CheckerT::TryInstance(); }
};

template <class Self, class StarterT> class GateCourseCheckerFor : public GateCourseChecker,
                                                                   public engine::SceneSingleton<Self> {
public:
    // Set at creation: the checker spends most of its life hidden, where no search finds it.
    void awake() override { engine::SceneSingleton<Self>::SetInstance(static_cast<Self*>(this)); }

protected:
    explicit GateCourseCheckerFor(GateCourseRules rules) : GateCourseChecker(std::move(rules)) {}
    GateCourseStarter* GateStarter() const override { return StarterT::TryInstance(); }
};

// Gates outlive a once-only course's checker, so they look it up silently.
template <class CheckerT, bool kSingleDigit> class GateCourseGateFor : public CourseGate {
public:
    // The gate number is the fifth character alone (else every character after the fourth).
    static constexpr bool kSingleDigitNumber = kSingleDigit;

protected:
    CourseChecker* CheckerOf() const override { return CheckerT::TryInstance(); }
    bool SingleDigit() const override { return kSingleDigit; }
};

} // namespace Velmora
