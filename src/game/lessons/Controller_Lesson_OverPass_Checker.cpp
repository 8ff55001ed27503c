/*
 * Tracks one crossing of the overpass at a time. Each gate reads its number from its object's name
 * and reports the player's car to the checker. An end gate opens a run and fixes its direction;
 * every gate is then tested against the last one taken and marked in its own isPassed flag, which
 * the checker sets and clears. When all flags are set, the lesson is reported done and the
 * checker's object is destroyed.
 */
#include "game/lessons/Controller_Lesson_OverPass_Checker.h"

#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/SaveData.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "kit/analytics/analytics.h"

namespace Velmora {

namespace {

// Null for a number outside the list, an empty slot or an object without the gate component, so
// callers need just one test.
Controller_Lesson_OverPass_Gates* GateAt(const std::vector<engine::GameObject*>& gates, int n) {
    if (n < 0 || n >= static_cast<int>(gates.size()) || !gates[static_cast<std::size_t>(n)]) return nullptr;
    return gates[static_cast<std::size_t>(n)]->getComponent<Controller_Lesson_OverPass_Gates>();
}

} // namespace

void Controller_Lesson_OverPass_Checker::awake() { SetInstance(this); }

void Controller_Lesson_OverPass_Checker::start() {
    const Manager_Lesson* lessons = Manager_Lesson::Instance();
    if (lessons && lessons->CheckDoneLesson("011")) {
        engine().destroy(gameObject());
        return;
    }
    courseName = Manager_Lesson::GetCourseName("011");
}

void Controller_Lesson_OverPass_Checker::CheckReady() {
    const Scene_Game* game = Scene_Game::Instance();
    if (!game || !game->isLesson || isChecking || isReady) return;
    // Not cleared again, so this cue sounds at most once in the checker's life.
    isReady = true;
    Manager_Sounds::PlayEffect(SoundEffect::CourseStart);
}

void Controller_Lesson_OverPass_Checker::CheckStart(int GateNum) {
    const Scene_Game* game = Scene_Game::Instance();
    // A run in progress ignores further starts, so reaching the far end does not restart it in the
    // other direction.
    if (!game || !game->isLesson || isChecking) return;
    isChecking = true;
    isNumUp = GateNum == 0;
    // Starts at the entered end's own number, so that gate passes the direction test: from end 4,
    // gate 4 is not above 4, and 3 may follow.
    lastGateNum = isNumUp ? 0 : 4;
    Manager_Sounds::PlayEffect(SoundEffect::CourseStart);
    SaveData::Analytics().logEvent("Lesson_" + courseName + "_Start");
}

void Controller_Lesson_OverPass_Checker::CheckPassed(int GateNum) {
    if (!isChecking) return;
    // A passed gate's trigger no longer reports, so this catches gates that were skipped. Going
    // up, 0, 1, 3 is accepted so far, but gate 2 is then below 3 and ends the run.
    if ((isNumUp && GateNum < lastGateNum) || (!isNumUp && GateNum > lastGateNum)) {
        isChecking = false;
        // Without this, the flagged gates would stay silent and the next run could not start from
        // an end already taken.
        ClearArray();
        SaveData::Analytics().logEvent("Lesson_" + courseName + "_CourseOut");
        return;
    }
    Controller_Lesson_OverPass_Gates* gate = GateAt(Gates, GateNum);
    if (!gate || gate->isPassed) return;
    gate->isPassed = true;
    lastGateNum = GateNum;
    if (IsAllPassed()) {
        if (Manager_Lesson* lessons = Manager_Lesson::Instance()) lessons->SetDoneLesson("011");
        SaveData::Analytics().logEvent("Lesson_" + courseName + "_Finish");
        engine().destroy(gameObject());
    }
}

void Controller_Lesson_OverPass_Checker::ClearArray() {
    for (int i = 0; i < static_cast<int>(Gates.size()); ++i)
        if (Controller_Lesson_OverPass_Gates* gate = GateAt(Gates, i)) gate->isPassed = false;
}

bool Controller_Lesson_OverPass_Checker::IsAllPassed() const {
    // With no gates the loop below would find nothing missing and count the course as passed.
    if (Gates.empty()) return false;
    for (int i = 0; i < static_cast<int>(Gates.size()); ++i) {
        const Controller_Lesson_OverPass_Gates* gate = GateAt(Gates, i);
        if (!gate || !gate->isPassed) return false;
    }
    return true;
}

void Controller_Lesson_OverPass_Gates::awake() {
    const std::string& name = gameObject().name();
    const std::string digits = name.size() > 4 ? name.substr(4) : std::string();
    // At most three digits after the four-character prefix, so stoi can neither throw nor
    // overflow. Other names get -1, which onTriggerEnter ignores.
    const bool numeric = !digits.empty() && digits.size() < 4 &&
                         digits.find_first_not_of("0123456789") == std::string::npos;
    myNum = numeric ? std::stoi(digits) : -1;
    if (!numeric) engine::Log::error("Overpass gate without a number: " + name);
}

void Controller_Lesson_OverPass_Gates::start() { isPassed = false; }

void Controller_Lesson_OverPass_Gates::onTriggerEnter(engine::Collider& other) {
    if (isPassed || myNum < 0 || !other.gameObject().compareTag("RCC_Player")) return;
    Controller_Lesson_OverPass_Checker* checker = Controller_Lesson_OverPass_Checker::TryInstance();
    if (!checker) return;
    // The start must come first: CheckPassed does nothing outside a run, so the end gate that
    // opens the run would otherwise stay unmarked.
    if (myNum == 0 || myNum == 4) checker->CheckStart(myNum);
    checker->CheckPassed(myNum);
}

} // namespace Velmora
