/*
 * Runs a PeopleTour as an autoplay routine: begin makes a fresh tour, step hands it one frame, and
 * its finished, cleared and failure answers become the status and note. begin has to come before
 * step, since the tour does not exist until then.
 */
#include "content/autoplay/people_routine.h"

#include "engine/core/engine.h"
#include "game/world/Manager_Mission.h"
#include "game/world/Manager_NPC_Talking.h"

namespace Velmora::content::autoplay {

bool PeopleRoutine::doneBefore(engine::Engine& engine) const {
    (void)engine;
    const Manager_Mission* missions = Manager_Mission::TryInstance();
    if (!missions) return false;
    for (const PersonVisit& visit : PeopleTour::everyone())
        if (!missions->CheckDoneMission(Manager_NPC_Talking::MissionOf(visit.person))) return false;
    return true;
}

void PeopleRoutine::begin(engine::Engine& engine) {
    (void)engine;
    m_tour = std::make_unique<PeopleTour>(PeopleTour::everyone());
}

// dtS is not used because the tour reads the frame time from the engine itself.
RoutineStatus PeopleRoutine::step(engine::Engine& engine, float dtS) {
    (void)dtS;
    m_tour->step(engine);
    if (!m_tour->finished()) return RoutineStatus::Running;
    m_clearedAfterS = m_tour->elapsedS();
    if (!m_tour->cleared()) {
        m_note = m_tour->failure();
        return RoutineStatus::Failed;
    }
    m_note = std::to_string(m_tour->talkedTo().size()) + " talks, each paid its mission";
    return RoutineStatus::Cleared;
}

// release is static, so this works even when no tour was made.
void PeopleRoutine::end(engine::Engine& engine) {
    PeopleTour::release(engine);
}

} // namespace Velmora::content::autoplay
