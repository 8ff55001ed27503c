#pragma once
// Lesson "011": cross the overpass from one end to the other, either way, taking its five
// gates in order. A gate taken against the direction of the crossing drops it silently.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/singleton.h"

namespace engine {
class GameObject;
}

namespace Velmora {

class Controller_Lesson_OverPass_Checker : public engine::Component,
                                           public engine::SceneSingleton<Controller_Lesson_OverPass_Checker> {
public:
    std::vector<engine::GameObject*> Gates; // index = gate number, 0 and 4 the two ends

    void CheckReady();
    void CheckStart(int GateNum);
    void CheckPassed(int GateNum);
    void ClearArray();
    bool IsAllPassed() const;

    bool IsChecking() const { return isChecking; }
    bool IsNumUp() const { return isNumUp; }
    int LastGateNum() const { return lastGateNum; }

    void awake() override;
    void start() override;

private:
    bool isChecking = false;
    bool isNumUp = false;
    int lastGateNum = 0;
    bool isReady = false;
    std::string courseName;
};

class Controller_Lesson_OverPass_Gates : public engine::Component {
public:
    bool isPassed = false;
    int myNum = 0;

    void awake() override;
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
};

} // namespace Velmora
