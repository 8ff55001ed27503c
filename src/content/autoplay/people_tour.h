#pragma once
// Walks the player, by stick and talk button only, to each of the school's people in turn,
// talks to them and closes the talk, and checks that each talk paid its mission. The
// "people" autoplay item and the scenario tests use it.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/autoplay/stage_clock.h"
#include "kit/autopilot/walk_pilot.h"

namespace engine {
class Engine;
}

namespace Velmora::content::autoplay {

struct PersonVisit {
    std::string person;           // object name
    std::vector<glm::vec3> route; // from the previous visit's end, inside out of its way
    bool chase = true;            // walk up to where the person is at the end of the route
};

class PeopleTour {
  public:
    // The thirteen, from the home position outside the entrance.
    static std::vector<PersonVisit> everyone();
    explicit PeopleTour(std::vector<PersonVisit> visits);

    // Once per frame before the engine's tick; reads the game's state, writes input only.
    void step(engine::Engine& engine);
    bool finished() const { return m_stage == Stage::Done; }
    bool cleared() const { return finished() && m_failure.empty(); }
    const std::string& failure() const { return m_failure; }
    const std::vector<std::string>& talkedTo() const { return m_talked; }
    // Game seconds since the tour found the game scene.
    float elapsedS() const { return m_elapsedS; }
    // Lets go of the stick and the talk key.
    static void release(engine::Engine& engine);

  private:
    enum class Stage { WaitForGame, Walk, Talk, Close, Done };
    void fail(engine::Engine& engine, const std::string& why);
    void next(engine::Engine& engine);

    std::vector<PersonVisit> m_visits;
    std::size_t m_index = 0;
    kit::WalkPilot m_pilot;
    Stage m_stage = Stage::WaitForGame;
    StageClock m_sinceStart;
    StageClock m_stageClock;
    double m_pressAtS = 0.0; // when the talk button goes down next, in the stage's time
    float m_elapsedS = 0.0f;
    bool m_routeDone = false;
    std::string m_failure;
    std::vector<std::string> m_talked;
};

} // namespace Velmora::content::autoplay
