#pragma once
// The self-playing school day of a run without a screen (or --demo): from the title it taps
// Start, walks into the school to the reception desk with the stick, books a lesson with the
// desk's buttons, walks to the lesson car and boards it with the ride button, drives the curves
// course with the autopilot on the gamepad (the lesson's own course run clears it), stops and
// gets out with the get-off button. Only what a player can do: the stick, taps on what is shown, the pad's pedals.
// Each step says what it does in one line; a step that cannot go on says why and ends the day.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/autoplay/autoplay_routine.h"
#include "kit/autopilot/pad_driver.h"
#include "kit/autopilot/walk_pilot.h"
#include "screen_taps.h"

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace Velmora::app {

class DemoDirector {
  public:
    DemoDirector();

    // Once a frame, after the platform's events and before the frame runs: looks at what the
    // last frame left and holds this frame's input.
    void step(engine::Engine& engine);
    bool finished() const { return m_stage == Stage::Done; }
    bool failed() const { return m_failed; }
    // The closing lines: medals, lessons, missions and where the saves are. Call while the
    // game scene is still loaded and after the saves were flushed.
    std::vector<std::string> summary(const std::filesystem::path& dataDir) const;

  private:
    enum class Stage { Boot, Title, School, WalkToReception, Reception, Booked, WalkToCar, Board, Drive, Stop, GetOut, Done };

    void enter(Stage stage);
    void fail(const std::string& why);
    void say(const std::string& line) const;
    void walkStep(engine::Engine& engine);
    void driveStep(engine::Engine& engine);
    bool closeAnyAd(engine::Engine& engine);
    // The first start asks for the driving controls: one tap on the mode it offers.
    bool answerControlChoice(engine::Engine& engine);
    engine::GameObject* lessonCar() const;
    // Says each lesson passed and mission done since the last look.
    void reportProgress();
    std::string where(const engine::Engine& engine) const;

    Stage m_stage = Stage::Boot;
    float m_stageS = 0.0f; // real seconds in this stage
    bool m_acted = false;  // the stage's one action (a tap) was done
    bool m_failed = false;
    std::string m_failure;
    ScreenTaps m_taps;
    kit::WalkPilot m_walk;
    std::unique_ptr<content::autoplay::AutoplayRoutine> m_course;
    kit::PadDriver m_pad;
    glm::vec3 m_bayWS{0.0f};
    float m_reportS = 0.0f;
    int m_medalsAtStart = -1;
    int m_lessonsAtStart = 0;
    int m_price = 0;
    std::set<std::string> m_doneSeen; // "lesson 001", "mission 0001", ...
    bool m_insideSaid = false;
    float m_insideZ = 0.0f; // past entrance A
};

} // namespace Velmora::app
