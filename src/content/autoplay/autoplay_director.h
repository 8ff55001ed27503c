#pragma once
// `velmora --autoplay LIST`: from whatever the save holds, books a lesson of the car class
// the listed items need at the reception (tapping the debug gift on the pause screen when
// the medals fall short and debug is on), walks the player from the reception's car park
// to the lesson car, boards it, and plays
// each item in turn, logging "autoplay: <ID> cleared in <s> s" or "autoplay: <ID> failed:
// <why>". Finished when every item has had its turn.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/autoplay/autoplay_routine.h"
#include "content/autoplay/desk_booking.h"
#include "content/autoplay/screen_tap.h"
#include "kit/autopilot/walk_pilot.h"

namespace engine {
class Engine;
}
namespace Velmora {
class Scene_Game;
}

namespace Velmora::content::autoplay {

class AutoplayDirector {
public:
    // `list` is comma-separated IDs, or "all"; `pace` is the share of its lines' speeds each
    // drive takes (1: as planned).
    AutoplayDirector(const std::string& list, bool debug, float pace = 1.0f);

    // Called before every engine tick, after the frame's input began: taps land here.
    void beforeTick(engine::Engine& engine);
    // Called after every engine tick.
    void step(engine::Engine& engine);
    bool finished() const { return m_stage == Stage::Done; }
    // 0 when every listed item cleared.
    int exitCode() const { return m_failures == 0 && !m_items.empty() ? 0 : 1; }
    int failures() const { return m_failures; }
    const std::vector<std::string>& ids() const { return m_ids; }

private:
    bool extendLesson(engine::Engine& engine);
    void tapStart(engine::Engine& engine);
    ScreenTap m_tap;
    int m_extendFrames = 0;
    int m_titleFrames = 0;
    int m_adFrames = 0;
    enum class Stage { WaitForGame, Book, WalkToCar, Board, Play, Done };
    void failRest(const std::string& why);
    void report(const std::string& id, bool cleared, const std::string& detail, float seconds);
    bool book(engine::Engine& engine);
    void walk(engine::Engine& engine);
    void play(engine::Engine& engine);
    void letGo(engine::Engine& engine);
    // Logs each new line the under popup puts on screen, as the player reads it.
    void readUnderPopup();

    bool m_debug = false;
    float m_pace = 1.0f;
    std::string m_underText; // the under popup's line last read, empty while it is away
    std::vector<std::string> m_ids;
    std::vector<const AutoplayEntry*> m_items; // null for an unknown ID
    std::size_t m_next = 0;
    std::unique_ptr<AutoplayRoutine> m_routine;
    kit::WalkPilot m_walk;
    int m_carClass = -1;
    Stage m_stage = Stage::WaitForGame;
    int m_frames = 0;
    int m_failures = 0;
    std::unique_ptr<DeskBooking> m_booking;
};

} // namespace Velmora::content::autoplay
