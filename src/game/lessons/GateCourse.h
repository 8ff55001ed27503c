#pragma once
// The height and gate courses: the same idle / ready / running protocol as the road
// courses, but a run fails by dropping below the course's height, by a gate taken out of
// order or by leaving the checker's volume; a clear may need every gate (in any order or
// strictly in order); and a course either stays as a challenge or leaves the scene once
// passed. Each course fills in a GateCourseRules and derives its named classes from the
// bases here.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/singleton.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

namespace Velmora {

class GateCourseChecker;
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

class GateCourseGate;

class GateCourseChecker : public engine::Component {
public:
    std::vector<engine::GameObject*> Gates; // index = gate number; the goal is not in it
    engine::GameObject* UI_PopupCenter = nullptr;
    engine::GameObject* PlayerCar = nullptr;
    engine::GameObject* SpringSkipper = nullptr;

    void CheckReady();
    void CancelReady() { isReady = false; }
    void CheckStart();
    void CheckPassed(int GateNum);
    bool IsAllPassed() const;
    void ClearArray();
    void CheckFinish();
    void DoExit();
    void Resume();
    bool IsChecking() const { return isChecking; }
    bool IsReady() const { return isReady; }
    bool IsAllDone() const { return isAllDone; }
    bool IsLessonDone() const { return isLessonDone; }
    int CurGateNum() const { return curGateNum; }
    int LastGateNum() const { return lastGateNum; }
    // Runs cleared since the scene started.
    int Clears() const { return clears; }

    // A car entered one of this course's gates (its number, or -1 for the goal).
    void OnGate(GateCourseGate& gate);

    const GateCourseRules& Rules() const { return rules; }
    // The course-out height while running (the car must stay above it).
    float CourseOutY() const;

    void start() override;
    void update() override;
    void onTriggerExit(engine::Collider& other) override;

protected:
    explicit GateCourseChecker(GateCourseRules rules);
    virtual GateCourseStarter* Starter() const = 0;

private:
    void ShowPopup(const std::string& type);
    void SendEvent(const std::string& what);
    void CourseOut(bool popup);
    void MarkPassed(int num, bool passed);
    bool IsPassed(int num) const;
    void HidePanel();

    GateCourseRules rules;
    bool isReady = false;
    bool isChecking = false;
    bool isAllDone = false;
    bool isLessonDone = false;
    int curGateNum = 0;
    int lastGateNum = 0;
    std::string courseName;
    int clears = 0;
    double runStartS = -1.0; // game time the run started; unknown after a resume
};

class GateCourseStarter : public engine::Component {
public:
    engine::GameObject* Checker = nullptr;
    engine::GameObject* Entrance = nullptr;
    engine::GameObject* Skipper = nullptr;
    bool isLessonNow = false;
    glm::vec4 mColorBlue{0.18f, 0.42f, 0.95f, 1.0f};

    void SetEntranceColor_Blue();
    void DoDestroy();
    void CancelLesson();
    void Resume();

    void start() override;
    void onTriggerExit(engine::Collider& other) override;

protected:
    GateCourseStarter() = default;
    virtual GateCourseChecker* CheckerOf() const = 0;
};

class GateCourseGate : public engine::Component {
public:
    int myNum = 0;
    bool isGoal = false;
    bool isPassed = false;

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;

    // The number a gate's name gives it: -1 for the goal, -2 (logged) for a name without one.
    static int NumberOf(const std::string& name, bool singleDigit);

protected:
    GateCourseGate() = default;
    virtual GateCourseChecker* CheckerOf() const = 0;
    virtual bool SingleDigit() const = 0;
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
    GateCourseChecker* CheckerOf() const override { return CheckerT::TryInstance(); }
};

template <class Self, class StarterT> class GateCourseCheckerFor : public GateCourseChecker,
                                                                   public engine::SceneSingleton<Self> {
public:
    // Set at creation: the checker spends most of its life hidden, where no search finds it.
    void awake() override { engine::SceneSingleton<Self>::SetInstance(static_cast<Self*>(this)); }

protected:
    explicit GateCourseCheckerFor(GateCourseRules rules) : GateCourseChecker(std::move(rules)) {}
    GateCourseStarter* Starter() const override { return StarterT::TryInstance(); }
};

// Gates outlive a once-only course's checker, so they look it up silently.
template <class CheckerT, bool kSingleDigit> class GateCourseGateFor : public GateCourseGate {
public:
    // The gate number is the fifth character alone (else every character after the fourth).
    static constexpr bool kSingleDigitNumber = kSingleDigit;

protected:
    GateCourseChecker* CheckerOf() const override { return CheckerT::TryInstance(); }
    bool SingleDigit() const override { return kSingleDigit; }
};

} // namespace Velmora
