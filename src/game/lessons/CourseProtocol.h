#pragma once
// The run protocol every practice course shares: a starter at the start area that makes the
// checker ready, a checker that is idle, ready or running, and numbered gates with a goal.
// The road courses and the height and gate courses derive from these bases and say only
// how a run fails, which gates a clear needs and what a clear does.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

namespace Velmora {

class CourseGate;
class CourseStarter;

class CourseChecker : public engine::Component {
public:
    engine::GameObject* UI_PopupCenter = nullptr;
    engine::GameObject* PlayerCar = nullptr;

    void CheckReady();
    void CancelReady() { isReady = false; }
    void CheckStart();
    void CheckFinish();
    void Resume();
    bool IsChecking() const { return isChecking; }
    bool IsReady() const { return isReady; }
    bool IsLessonDone() const { return isLessonDone; }
    // Runs cleared since the scene started.
    int Clears() const { return clears; }
    const std::string& LessonId() const { return lessonId; }

    // The game scene's course exit (time-out, position reset, abort): the run ends quietly.
    virtual void ExitRun() = 0;
    // A car entered one of this course's gates: the goal clears, gate 0 starts, the others
    // only report themselves.
    virtual void OnGate(CourseGate& gate);
    // Whether a done lesson shows on this course's entrance.
    virtual bool TurnsBlueWhenDone() const { return true; }

protected:
    CourseChecker(std::string lessonId, std::string gateEventPrefix, bool runEvents);
    virtual CourseStarter* Starter() const = 0;

    // What each course adds to the shared steps.
    virtual bool LessonDoneOnReady() const;   // getting ready makes the run a challenge
    virtual void OnReady() {}                 // after the ready sound, before the popup
    virtual void OnStart() {}                 // after the start popup: the clock and the like
    virtual bool MayFinish() const { return true; }
    virtual void OnClear() = 0;               // the clock stops, the clear pays
    virtual void AfterClear() {}              // last: a once-only course leaves the scene
    virtual void OnResume() {}

    // A first clear marks the lesson (and turns the entrance blue), a challenge pays the
    // course's repeat reward.
    void PayClear();
    void ShowPopup(const std::string& type);
    void SendEvent(const std::string& what);
    void SendGateEvent(int myNum);
    void EndRunState() {
        isReady = false;
        isChecking = false;
    }
    void SetLessonDone() { isLessonDone = true; }
    bool RunEvents() const { return runEvents; }

private:
    std::string lessonId;
    std::string gateEventPrefix; // empty: the gates send nothing
    bool runEvents = true;       // "Lesson_<course>_Start/_Finish/_CourseOut"
    bool isReady = false;
    bool isChecking = false;
    bool isLessonDone = false;
    std::string courseName;
    int clears = 0;
    double runStartS = -1.0; // game time the run started; unknown after a resume
};

class CourseStarter : public engine::Component {
public:
    engine::GameObject* Checker = nullptr;
    engine::GameObject* Entrance = nullptr;
    glm::vec4 mColorBlue{0.18f, 0.42f, 0.95f, 1.0f};

    void SetEntranceColor_Blue();
    void CancelLesson();
    void Resume();

    // Hides the checker (unless a resumed run has it on) and shows a done course's entrance.
    void start() override;
    void onTriggerExit(engine::Collider& other) override;

protected:
    CourseStarter() = default;
    virtual CourseChecker* CheckerOf() const = 0;
};

class CourseGate : public engine::Component {
public:
    int myNum = 0;
    bool isGoal = false;
    bool isPassed = false;

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;

    // The number a gate's name gives it: the fifth character alone, or every character
    // after the fourth; -1 for the goal, -2 (logged) for a name without one.
    static int NumberOf(const std::string& name, bool singleDigit);

protected:
    CourseGate() = default;
    virtual CourseChecker* CheckerOf() const = 0;
    virtual bool SingleDigit() const = 0;
};

} // namespace Velmora
