#pragma once
// The last item of `velmora --autoplay all`: with every lesson driven, the player gets out
// (the getting-out lesson), stops the lesson from the pause screen and takes the
// provisional licence from the result screen, with the keys and taps a person uses.
#include <string>

#include "content/autoplay/autoplay_routine.h"
#include "content/autoplay/screen_tap.h"

namespace Velmora::content::autoplay {

class LicenceRoutine : public AutoplayRoutine {
public:
    bool doneBefore(engine::Engine& engine) const override;
    void begin(engine::Engine& engine) override;
    void beforeTick(engine::Engine& engine) override { m_tap.feed(engine.input()); }
    RoutineStatus step(engine::Engine& engine, float dtS) override;
    void end(engine::Engine& engine) override;

private:
    enum class Stage { GetOut, OpenPause, StopLesson, TakeLicence };
    RoutineStatus fail(std::string why);
    void next(Stage s);

    Stage m_stage = Stage::GetOut;
    ScreenTap m_tap;
    int m_frames = 0;
    int m_totalFrames = 0;
    float m_elapsedS = 0.0f;
    bool m_sawLicence = false; // its OK button was on screen and tapped
};

} // namespace Velmora::content::autoplay
