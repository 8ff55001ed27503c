#pragma once
// `velmora --autoplay school`: one walk on foot from the home spot, by the stick alone, past
// the notice boards and a plant, in through entrance B and every classroom door that opens,
// up both stairs, against the locked 3rd-floor classroom door, out of both exits and up onto
// the guard-house roof. Each leg of the walk is checked for the missions it should have paid
// the moment it ends.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/autoplay/autoplay_routine.h"
#include "content/autoplay/stage_clock.h"
#include "kit/autopilot/walk_pilot.h"

namespace Velmora::content::autoplay {

struct SchoolLeg {
    std::string what;
    std::vector<glm::vec3> route; // from where the previous leg ended
    std::vector<std::string> earns;
    // A locked door on the route (its place): the leg ends when the walk is stopped in front
    // of it, and fails if the walk gets through.
    std::optional<glm::vec3> lockedDoor = std::nullopt;
};

class SchoolRoutine : public AutoplayRoutine {
public:
    // The whole walk, from the home spot outside entrance A.
    static const std::vector<SchoolLeg>& everyMission();

    bool doneBefore(engine::Engine& engine) const override;
    void begin(engine::Engine& engine) override;
    RoutineStatus step(engine::Engine& engine, float dtS) override;
    void end(engine::Engine& engine) override;

private:
    RoutineStatus fail(engine::Engine& engine, const std::string& why);
    RoutineStatus nextLeg(engine::Engine& engine);

    kit::WalkPilot m_pilot;
    std::size_t m_leg = 0;
    StageClock m_legClock;
    std::size_t m_earned = 0;
};

} // namespace Velmora::content::autoplay
