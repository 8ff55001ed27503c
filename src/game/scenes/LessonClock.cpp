/*
 * Counts a lesson's time down in fields owned by the caller and formats it as text.
 */
#include "game/scenes/LessonClock.h"

#include <cmath>
#include <cstdio>

#include "engine/ui/ui_text.h"

namespace Velmora {

void LessonClock::Run(float seconds, float step) {
    m_timeLeft = seconds;
    m_startStep = step;
}

bool LessonClock::Tick(float dt, engine::UiText* label) {
    m_timeLeft -= dt - m_startStep;
    if (label) label->setText(Text());
    return m_timeLeft <= 0.0f;
}

// 125.9 gives "02:05"; the minutes wrap at an hour, so 3600 gives "00:00".
std::string LessonClock::Format(float seconds) {
    const int minutes = static_cast<int>(std::fmod(seconds / 60.0f, 60.0f));
    const int secs = static_cast<int>(std::fmod(seconds, 60.0f));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, secs);
    return buf;
}

} // namespace Velmora
