#pragma once
// Timed input for demos and tests, fed to the engine as if a player pressed it:
//   <frame> tap <x> <y>             a mouse click at window pixels (down this frame, up the next)
//   <frame> key <Name> down|up      a key (W, A, S, D, E, Space, Up, Down, Left, Right, Escape, ...)
//   <frame> stick <x> <y>           the gamepad's left stick, -1..1 each (y up)
//   <frame> pad <Button> down|up    a gamepad button (A, B, X, Y, Start, Back, LB, RB, Up, Down, Left, Right)
//   <frame> wheel <notches>         the mouse wheel (positive scrolls up)
//   <frame> drag <x0> <y0> <x1> <y1> <frames>   press at the first point, move to the second, release
//   <frame> shot <file.png>         a screenshot of that frame (windowed runs)
//   <frame> wait <Name>             hold the script until the screen element Name is shown
//   <frame> quit                    end the run
// Blank lines and lines starting with '#' are ignored. Frames count from 0 on the script's own
// clock, which stands still while a wait holds it (as a player waits for a screen to appear),
// so the frames after a wait count from the moment it was shown.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/input.h"

namespace Velmora::app {

class InputScript {
public:
    struct Step {
        enum class Kind { Tap, Key, Stick, Pad, Wheel, Drag, Shot, Wait, Quit } kind = Kind::Tap;
        int frame = 0;
        glm::vec2 value{0.0f}; // tap position, stick value, drag start or wheel notches (x)
        glm::vec2 to{0.0f};    // drag end
        int frames = 1;        // drag length
        engine::Key key = engine::Key::Count;
        engine::PadButton pad = engine::PadButton::Count;
        bool down = false;
        std::string name; // wait: the screen element; shot: the file
    };
    // Whether the screen element with this name is shown now.
    using ShownQuery = std::function<bool(const std::string& name)>;

    // Error names the line and what is wrong with it.
    static std::optional<InputScript> parse(const std::string& text, std::string& error);
    static std::optional<InputScript> load(const std::filesystem::path& file, std::string& error);
    // "X,Y@FRAME" as given to --tap.
    static std::optional<Step> parseTap(const std::string& spec, std::string& error);

    void add(const Step& step);
    // Applies what is due at this frame of the run (after the platform's own events).
    void apply(int frame, engine::Input& input, bool& quit, const ShownQuery& shown = {});
    // Screenshots asked for by the steps applied since the last call, to take once drawn.
    std::vector<std::string> takeShots();
    bool empty() const { return m_steps.empty(); }

private:
    void sortOnce();

    std::vector<Step> m_steps;
    bool m_sorted = true;
    std::vector<int> m_releaseAt; // frames of the run at which a tap's button goes up
    int m_clock = 0;              // the script's own frame
    std::size_t m_next = 0;       // first step not yet applied
    struct ActiveDrag {
        glm::vec2 from, to;
        int startFrame; // of the run
        int frames;
    };
    std::vector<ActiveDrag> m_drags;
    std::vector<std::string> m_shots;
};

} // namespace Velmora::app
