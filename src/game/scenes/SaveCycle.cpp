/*
 * Spreads the periodic saving of play over two successive frames. Run asks Next which half is due
 * and writes only that one, while SaveAll bypasses the rhythm and leaves its count alone. The
 * count and the turn are references to the owner's fields, which must outlive this object.
 */
#include "game/scenes/SaveCycle.h"

#include "game/core/SaveData.h"
#include "game/driving/Manager_Driving.h"
#include "game/world/Controller_Player.h"

namespace Velmora {

SaveCycle::Step SaveCycle::Next(float dt) {
    m_timeElapsed += dt;
    if (m_timeElapsed < m_timeOut) return Step::Nothing;
    const Step due = m_isLessonTime ? Step::Clocks : Step::Positions;
    // Only the clocks' half clears the count, so the call right after Positions is due at once.
    // With a limit of 2.0 and steps of 0.5, call 4 returns Positions, call 5 Clocks, and call 6
    // counts from 0 again.
    if (m_isLessonTime) m_timeElapsed = 0.0f;
    m_isLessonTime = !m_isLessonTime;
    return due;
}

void SaveCycle::Run(float dt, const Clocks& clocks) {
    switch (Next(dt)) {
    case Step::Positions: SavePositions(); break;
    case Step::Clocks: SaveClocks(clocks); break;
    case Step::Nothing: break;
    }
}

void SaveCycle::SavePositions() const {
    if (Manager_Driving* driving = Manager_Driving::Instance()) driving->DoSave();
    if (Controller_Player* player = Controller_Player::Instance()) player->DoSave();
}

void SaveCycle::SaveClocks(const Clocks& clocks) const {
    // Outside a lesson the course clock is not written either, even if its flag is set.
    if (!clocks.isLesson) return;
    SaveData::Save(SaveKeys::LessonTime, clocks.LessonTime);
    if (clocks.isCourse) SaveData::Save(SaveKeys::CourseTime, clocks.CourseTime);
}

void SaveCycle::SaveAll(float LessonTime) const {
    if (Controller_Player* player = Controller_Player::Instance()) player->DoSave();
    if (Manager_Driving* driving = Manager_Driving::Instance()) driving->DoSave();
    SaveData::Save(SaveKeys::LessonTime, LessonTime);
}

} // namespace Velmora
