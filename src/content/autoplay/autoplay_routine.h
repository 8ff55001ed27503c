#pragma once
// One item of `velmora --autoplay`: a routine the game plays by itself through the player's
// own controls, reporting when it has cleared or why it failed. The table of routines by
// ID (autoplay_table.cpp) is the one place a new item is added.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace Velmora::content::autoplay {

enum class RoutineStatus { Running, Cleared, Failed };

class AutoplayRoutine {
public:
    virtual ~AutoplayRoutine() = default;
    // A lesson that clears only once and is already done has nothing left to play.
    virtual bool doneBefore(engine::Engine& engine) const {
        (void)engine;
        return false;
    }
    // Called once, in the game scene, when the routine's turn comes.
    virtual void begin(engine::Engine& engine) = 0;
    // One frame, after the engine's tick.
    virtual RoutineStatus step(engine::Engine& engine, float dtS) = 0;
    // Before each frame's tick, for input that must arrive ahead of it (screen taps).
    virtual void beforeTick(engine::Engine& engine) { (void)engine; }
    // Lets go of every control it holds.
    virtual void end(engine::Engine& engine) = 0;
    // Why it failed, or a note on how it cleared.
    const std::string& note() const { return m_note; }
    // Game seconds from its start to the clear.
    float clearedAfterS() const { return m_clearedAfterS; }
    // A drive takes its line's speeds at this share (a slower run of the same line); set
    // before begin. Routines on foot keep their own pace.
    void setPace(float share) { m_pace = share; }

protected:
    std::string m_note;
    float m_clearedAfterS = 0.0f;
    float m_pace = 1.0f;
};

struct AutoplayEntry {
    std::string_view id;
    // The car class the routine needs booked and boarded (0 entry .. 2 sports), -1 on foot.
    int carClass = -1;
    // Part of `--autoplay all`.
    bool inAll = true;
    std::function<std::unique_ptr<AutoplayRoutine>()> make;
};

std::span<const AutoplayEntry> autoplayTable();
const AutoplayEntry* findAutoplayEntry(std::string_view id);

} // namespace Velmora::content::autoplay
