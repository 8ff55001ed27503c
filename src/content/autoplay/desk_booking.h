#pragma once
// Booking a lesson as a player does: with too few medals (and debug on) the pause screen's
// "+5000" button is tapped until the class is paid for; then the player walks into the
// reception's volume on the stick, and on the screen that opens taps "▶" until the class
// shows and then "Accept".
#include <string>

#include "content/autoplay/screen_tap.h"
#include "kit/autopilot/walk_pilot.h"

namespace engine {
class Engine;
}

namespace Velmora::content::autoplay {

class DeskBooking {
public:
    enum class Status { Running, Booked, Failed };

    DeskBooking(int carClass, bool debug) : m_carClass(carClass), m_debug(debug) {}

    // Before the frame's tick: the finger's press or lift.
    void beforeTick(engine::Engine& engine) { m_tap.feed(engine.input()); }
    // After the frame's tick.
    Status step(engine::Engine& engine);
    // Why it failed.
    const std::string& why() const { return m_why; }

private:
    enum class Stage { CountMedals, OpenPause, TapGift, ClosePause, WalkToDesk, ChooseClass, Accept };
    void next(Stage stage);
    Status fail(engine::Engine& engine, std::string why);
    Status walkToDesk(engine::Engine& engine);
    void letGo(engine::Engine& engine);

    int m_carClass = 0;
    bool m_debug = false;
    Stage m_stage = Stage::CountMedals;
    int m_stageFrames = 0;
    int m_taps = 0;
    ScreenTap m_tap;
    kit::WalkPilot m_walk;
    std::string m_why;
};

} // namespace Velmora::content::autoplay
