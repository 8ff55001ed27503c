#pragma once
// The lesson's remaining time, kept in the scene's fields. A start or an extension sets it
// (never adds to it) and notes the step of the frame it was called on: both are called from
// frozen screens, so that is a frozen frame's step, and each frame of play counts the clock
// down by its own step less that one.
#include <string>

namespace engine {
class UiText;
}

namespace Velmora {

class LessonClock {
public:
    LessonClock(float& timeLeft, float& startStep) : m_timeLeft(timeLeft), m_startStep(startStep) {}

    void Run(float seconds, float step);
    // One frame of play, shown in the label; true once the time is up (0 or less).
    bool Tick(float dt, engine::UiText* label);
    std::string Text() const { return Format(m_timeLeft); }

    // "mm:ss" of a countdown: minutes of the hour and seconds of the minute, truncated toward zero.
    static std::string Format(float seconds);

private:
    float& m_timeLeft;
    float& m_startStep;
};

} // namespace Velmora
