#pragma once
// The road courses: the shared run protocol, plus a road volume that ends the run when the
// car leaves it and throws the car back to the start. Each course derives its four named
// classes from the templates here and fills in a CourseFacts.
#include <functional>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/singleton.h"
#include "game/lessons/CourseProtocol.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

namespace Velmora {

class RoadCourseChecker;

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

class RoadCourseChecker : public CourseChecker {
public:
    engine::GameObject* Sign_Mines = nullptr;
    engine::GameObject* Start_Point_Tr = nullptr;
    // Makes the explosion effect at a position ("WFXMR_ExplosiveSmoke Big", set by the scene).
    std::function<void(glm::vec3)> ExplodePrefab;

    void DoCourseOut();
    void DoExit(bool isExplode);
    void FinishJump();
    void ExitRun() override { DoExit(false); }

    const CourseFacts& Facts() const { return facts; }

    void awake() override;

protected:
    explicit RoadCourseChecker(CourseFacts facts);
    void OnReady() override;
    void OnStart() override;
    void OnClear() override;
    void OnResume() override;

private:
    void ThrowBack(engine::GameObject& car);

    CourseFacts facts;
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
    virtual CourseStarter* StarterOf() const = 0;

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
template <class Self, class CheckerT> class RoadCourseStarterFor : public CourseStarter,
                                                                   public engine::SceneSingleton<Self> {
public:
    void awake() override { engine::SceneSingleton<Self>::SetInstance(static_cast<Self*>(this)); }

protected:
    CourseChecker* CheckerOf() const override { return CheckerT::Instance(); }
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
    CourseStarter* Starter() const override { return StarterT::Instance(); }
};

// Road course gates are numbered 0 to 9 by the fifth character of their names.
template <class CheckerT> class RoadCourseGateFor : public CourseGate {
protected:
    CourseChecker* CheckerOf() const override { return CheckerT::Instance(); }
    bool SingleDigit() const override { return true; }
};

template <class CheckerT, class StarterT> class RoadCourseRoadFor : public RoadCourseRoad {
protected:
    RoadCourseChecker* CheckerOf() const override { return CheckerT::Instance(); }
    CourseStarter* StarterOf() const override { return StarterT::Instance(); }
};

} // namespace Velmora
