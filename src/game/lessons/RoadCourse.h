#pragma once
// The run protocol the road courses share: a starter at the start area, a checker that is
// idle, ready or running, numbered gates with a goal, and a road volume that ends the run
// when the car leaves it. Each course derives its four named classes from these bases and
// fills in a CourseFacts; the protocol itself lives here once.
#include <functional>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/singleton.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

namespace Velmora {

class RoadCourseChecker;
class RoadCourseStarter;

// What tells one road course from another.
struct CourseFacts {
    std::string lessonId;         // "013"
    std::string gateEventPrefix;  // "Lesson_Crank_Gate_"
    bool signOnReady = false;     // the warning sign goes up when the checker gets ready
    float landingYawDeg = 0.0f;   // heading the jump-back turns the car to
};

// The jump-back of a course-out, chosen by the distance to the start point.
struct JumpBack {
    float durationS = 0.0f;
    float heightM = 0.0f;
    float tumbleXDeg = 0.0f;
    static JumpBack ForDistance(float d);
};

class RoadCourseChecker : public engine::Component {
public:
    engine::GameObject* UI_PopupCenter = nullptr;
    engine::GameObject* Sign_Mines = nullptr;
    engine::GameObject* Start_Point_Tr = nullptr;
    engine::GameObject* PlayerCar = nullptr;
    // Makes the explosion effect at a position ("WFXMR_ExplosiveSmoke Big", set by the scene).
    std::function<void(glm::vec3)> ExplodePrefab;

    void CheckReady();
    void CancelReady() { isReady = false; }
    void CheckStart();
    void CheckFinish();
    void DoCourseOut();
    void DoExit(bool isExplode);
    void FinishJump();
    void Resume();
    bool IsChecking() const { return isChecking; }
    bool IsReady() const { return isReady; }
    bool IsLessonDone() const { return isLessonDone; }
    // Runs cleared since the scene started.
    int Clears() const { return clears; }
    // A gate of this course was entered (number, or -1 for the goal).
    void OnGate(int myNum);

    const CourseFacts& Facts() const { return facts; }

    void awake() override;

protected:
    explicit RoadCourseChecker(CourseFacts facts);
    virtual RoadCourseStarter* Starter() const = 0;

private:
    void ShowPopup(const std::string& type);
    void SendEvent(const std::string& what);
    void ThrowBack(engine::GameObject& car);

    CourseFacts facts;
    bool isReady = false;
    bool isChecking = false;
    bool isLessonDone = false;
    std::string courseName;
    int clears = 0;
    double runStartS = -1.0; // game time the run started; unknown after a resume
};

class RoadCourseStarter : public engine::Component {
public:
    engine::GameObject* Checker = nullptr;
    engine::GameObject* Entrance = nullptr;
    glm::vec4 mColorBlue{0.18f, 0.42f, 0.95f, 1.0f};

    void SetEntranceColor_Blue();
    void CancelLesson();
    void Resume();

    void start() override;
    void onTriggerExit(engine::Collider& other) override;

protected:
    RoadCourseStarter() = default;
    virtual RoadCourseChecker* CheckerOf() const = 0;
};

class RoadCourseGate : public engine::Component {
public:
    int myNum = 0;
    bool isGoal = false;

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;

protected:
    RoadCourseGate() = default;
    virtual RoadCourseChecker* CheckerOf() const = 0;
};

// The road volume is made of overlapping pieces that follow the road's shape; the car has
// left the road when it overlaps none of them.
class RoadCourseRoad : public engine::Component {
public:
    engine::GameObject* Checker = nullptr;

    void PieceEntered(engine::Collider& other);
    void PieceLeft(engine::Collider& other);

protected:
    RoadCourseRoad() = default;
    virtual RoadCourseChecker* CheckerOf() const = 0;
    virtual RoadCourseStarter* StarterOf() const = 0;

private:
    std::unordered_map<const engine::GameObject*, int> overlaps;
};

// One piece of a road volume; tells its road about bodies coming and going.
class RoadTriggerPiece : public engine::Component {
public:
    RoadCourseRoad* Road = nullptr;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

// The four roles of one course, each reachable through its own Instance.
template <class Self, class CheckerT> class RoadCourseStarterFor : public RoadCourseStarter,
                                                                   public engine::SceneSingleton<Self> {
public:
    void awake() override { engine::SceneSingleton<Self>::SetInstance(static_cast<Self*>(this)); }

protected:
    RoadCourseChecker* CheckerOf() const override { return CheckerT::Instance(); }
};

template <class Self, class StarterT> class RoadCourseCheckerFor : public RoadCourseChecker,
                                                                   public engine::SceneSingleton<Self> {
public:
    // Set at creation: the checker spends most of its life hidden, where no search finds it.
    void awake() override {
        engine::SceneSingleton<Self>::SetInstance(static_cast<Self*>(this));
        RoadCourseChecker::awake();
    }

protected:
    explicit RoadCourseCheckerFor(CourseFacts facts) : RoadCourseChecker(std::move(facts)) {}
    RoadCourseStarter* Starter() const override { return StarterT::Instance(); }
};

template <class CheckerT> class RoadCourseGateFor : public RoadCourseGate {
protected:
    RoadCourseChecker* CheckerOf() const override { return CheckerT::Instance(); }
};

template <class CheckerT, class StarterT> class RoadCourseRoadFor : public RoadCourseRoad {
protected:
    RoadCourseChecker* CheckerOf() const override { return CheckerT::Instance(); }
    RoadCourseStarter* StarterOf() const override { return StarterT::Instance(); }
};

} // namespace Velmora
