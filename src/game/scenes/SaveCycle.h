#pragma once
// The two-second save rhythm of play, kept in the scene's fields. Once two seconds of play have
// gathered, the positions (the driving manager's cars, then the player on foot) are saved on
// one frame and the lesson and course clocks on the next, and the count starts again. A frozen
// frame's step is 0, so nothing moves while the scene stands still.
namespace Velmora {

class SaveCycle {
public:
    enum class Step { Nothing, Positions, Clocks };
    // What the clocks' half of the cycle writes: each clock only while it runs.
    struct Clocks {
        bool isLesson = false;
        float LessonTime = 0.0f;
        bool isCourse = false;
        float CourseTime = 0.0f;
    };

    SaveCycle(const float& timeOut, bool& isLessonTime, float& timeElapsed)
        : m_timeOut(timeOut), m_isLessonTime(isLessonTime), m_timeElapsed(timeElapsed) {}

    // Advances the rhythm by one frame and says which half falls due on it.
    Step Next(float dt);
    // One frame of play: advances the rhythm and saves the half that falls due.
    void Run(float dt, const Clocks& clocks);

    void SavePositions() const;
    void SaveClocks(const Clocks& clocks) const;
    // Everything at once, when a screen opens or closes: the player, the cars, the lesson clock.
    void SaveAll(float LessonTime) const;

private:
    const float& m_timeOut;
    bool& m_isLessonTime;
    float& m_timeElapsed;
};

} // namespace Velmora
