/*
 * Turns script text into timed steps and plays them into the engine's input, one call per frame of
 * the run. Parsing is all or nothing: the first bad line ends it with an error. apply() works with
 * two clocks: steps fall due on the script's own m_clock, while button releases and drag movement
 * count in frames of the run, so they go on while a wait holds the script. Within a call, due
 * releases come first, then running drags, then the newly due steps.
 */
#include "input_script.h"

#include "checked_number.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/core/log.h"

namespace Velmora::app {

namespace {

// Far beyond any window; a bigger "pixel" is a typo.
constexpr float kMaxPixel = 65536.0f;

// Entries are looked up by name, so their order in the table is free.
struct KeyName {
    const char* name;
    engine::Key key;
};

constexpr KeyName kKeys[] = {
    {"W", engine::Key::W},         {"A", engine::Key::A},         {"S", engine::Key::S},
    {"D", engine::Key::D},         {"Q", engine::Key::Q},         {"E", engine::Key::E},
    {"R", engine::Key::R},         {"F", engine::Key::F},         {"Up", engine::Key::Up},
    {"Down", engine::Key::Down},   {"Left", engine::Key::Left},   {"Right", engine::Key::Right},
    {"Space", engine::Key::Space}, {"Enter", engine::Key::Enter}, {"Escape", engine::Key::Escape},
    {"LeftShift", engine::Key::LeftShift}, {"Tab", engine::Key::Tab}, {"P", engine::Key::P},
    {"M", engine::Key::M},
};

// Pad buttons have a table of their own because names such as "A" and "Up" are also keys.
struct PadName {
    const char* name;
    engine::PadButton button;
};

constexpr PadName kPadButtons[] = {
    {"A", engine::PadButton::A},          {"B", engine::PadButton::B},
    {"X", engine::PadButton::X},          {"Y", engine::PadButton::Y},
    {"Start", engine::PadButton::Start},  {"Back", engine::PadButton::Back},
    {"LB", engine::PadButton::LeftShoulder}, {"RB", engine::PadButton::RightShoulder},
    {"Up", engine::PadButton::DpadUp},    {"Down", engine::PadButton::DpadDown},
    {"Left", engine::PadButton::DpadLeft}, {"Right", engine::PadButton::DpadRight},
};

std::optional<engine::PadButton> padNamed(const std::string& name) {
    for (const PadName& p : kPadButtons)
        if (name == p.name) return p.button;
    return std::nullopt;
}

// The match is exact, including case: "Space" is found, "space" is not, and the script line then
// fails.
std::optional<engine::Key> keyNamed(const std::string& name) {
    for (const KeyName& k : kKeys)
        if (name == k.name) return k.key;
    return std::nullopt;
}

} // namespace

std::optional<InputScript::Step> InputScript::parseTap(const std::string& spec, std::string& error) {
    const std::string_view text(spec);
    const std::size_t comma = text.find(',');
    const std::size_t at = text.find('@');
    std::optional<float> x, y;
    std::optional<int> frame;
    // Both separators must be there in this order, otherwise the three values stay empty and the
    // check below refuses the tap. In "640,360@200" the comma is at 3 and the @ at 7, so y takes 7
    // - 3 - 1 = 3 characters, "360".
    if (comma != std::string_view::npos && at != std::string_view::npos && comma < at) {
        x = parseNumber<float>(text.substr(0, comma));
        y = parseNumber<float>(text.substr(comma + 1, at - comma - 1));
        frame = parseNumber<int>(text.substr(at + 1));
    }
    if (!x || !y || !frame || *frame < 0 || *x < 0 || *y < 0 || *x > kMaxPixel || *y > kMaxPixel) {
        error = "a tap is X,Y@FRAME with window pixels and a frame number, e.g. 640,360@200";
        return std::nullopt;
    }
    Step s;
    s.kind = Step::Kind::Tap;
    s.frame = *frame;
    s.value = {*x, *y};
    return s;
}

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in an error matches the line in the
    // file.
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream in(line);
        std::string first;
        if (!(in >> first) || first[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        Step s;
        const std::optional<int> frame = parseNumber<int>(first);
        if (!frame || *frame < 0) return fail("the frame must be a whole number >= 0");
        s.frame = *frame;
        std::string what;
        in >> what;
        // Two finite numbers; a stream read alone would stop at "1e999" or take part of "3x".
        auto readPair = [&in](glm::vec2& out) {
            std::string a, b;
            if (!(in >> a >> b)) return false;
            const auto x = parseNumber<float>(a);
            const auto y = parseNumber<float>(b);
            if (!x || !y) return false;
            out = {*x, *y};
            return true;
        };
        if (what == "tap") {
            s.kind = Step::Kind::Tap;
            if (!readPair(s.value) || s.value.x < 0 || s.value.y < 0 || s.value.x > kMaxPixel || s.value.y > kMaxPixel)
                return fail("tap needs x and y pixels");
        } else if (what == "key") {
            std::string name, state;
            in >> name >> state;
            const auto key = keyNamed(name);
            if (!key) return fail("unknown key \"" + name + "\"");
            if (state != "down" && state != "up") return fail("a key goes down or up");
            s.kind = Step::Kind::Key;
            s.key = *key;
            s.down = state == "down";
        } else if (what == "stick") {
            s.kind = Step::Kind::Stick;
            if (!readPair(s.value) || std::abs(s.value.x) > 1 || std::abs(s.value.y) > 1)
                return fail("stick needs x and y between -1 and 1");
        } else if (what == "pad") {
            std::string name, state;
            in >> name >> state;
            const auto button = padNamed(name);
            if (!button) return fail("unknown pad button \"" + name + "\"");
            if (state != "down" && state != "up") return fail("a pad button goes down or up");
            s.kind = Step::Kind::Pad;
            s.pad = *button;
            s.down = state == "down";
        } else if (what == "wheel") {
            s.kind = Step::Kind::Wheel;
            if (!(in >> s.value.x)) return fail("wheel needs a number of notches");
        } else if (what == "drag") {
            s.kind = Step::Kind::Drag;
            // The length must be at least 1 because apply() divides by it.
            if (!(in >> s.value.x >> s.value.y >> s.to.x >> s.to.y >> s.frames) || s.frames < 1 || s.value.x < 0 ||
                s.value.y < 0 || s.to.x < 0 || s.to.y < 0)
                return fail("drag needs x0 y0 x1 y1 pixels and a length of at least 1 frame");
        } else if (what == "shot") {
            s.kind = Step::Kind::Shot;
            if (!(in >> s.name)) return fail("shot needs a file name");
        } else if (what == "wait") {
            s.kind = Step::Kind::Wait;
            if (!(in >> s.name)) return fail("wait needs the name of a screen element");
        } else if (what == "quit") {
            s.kind = Step::Kind::Quit;
        } else {
            return fail("expected tap, key, stick, pad, wheel, drag, shot, wait or quit");
        }
        // Each kind has read its own words by now, so a leftover is a mistake: "wheel 2 3" fails
        // on "3".
        std::string extra;
        if (in >> extra) return fail("unexpected \"" + extra + "\"");
        script.add(s);
    }
    return script;
}

// An empty file gives a script without steps, not an error. Errors from parse() name the line but
// not the file.
std::optional<InputScript> InputScript::load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), error);
}

void InputScript::add(const Step& step) {
    m_steps.push_back(step);
    m_sorted = false; // sorted once, when the steps are first needed
}

// The sort is stable, so steps of the same frame keep the order they were added in: a key's "down"
// written before its "up" stays first. m_next indexes the sorted list, so steps should be added
// before apply() starts to move through it.
void InputScript::sortOnce() {
    if (m_sorted) return;
    std::stable_sort(m_steps.begin(), m_steps.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });
    m_sorted = true;
}

void InputScript::apply(int frame, engine::Input& input, bool& quit, const ShownQuery& shown) {
    // A scripted click uses the mouse pointer, so it reaches buttons exactly like a real one.
    for (int at : m_releaseAt) {
        // Frames are matched exactly, so apply() has to be called for each frame of the run;
        // skipping one would leave the button held.
        if (at != frame) continue;
        for (const engine::Pointer& p : input.pointers())
            if (p.id == 0 && p.held) {
                input.pointerUp(0, p.posPx);
                break;
            }
    }
    // Releases are finished before new steps are applied, so taps on frames 10 and 11 stay two
    // clicks: frame 11 lifts the first, then presses the second.
    std::erase(m_releaseAt, frame);
    // A drag moves the mouse a step every frame of its length, then lets go.
    for (const ActiveDrag& d : m_drags) {
        // A drag of 4 frames from x 100 to 200, pressed at frame 10, moves to 125, 150, 175 and
        // 200 at frames 11 to 14; the release is queued for 15.
        const int step = frame - d.startFrame;
        if (step < 1 || step > d.frames) continue;
        input.pointerMove(0, d.from + (d.to - d.from) * (static_cast<float>(step) / static_cast<float>(d.frames)));
        if (step == d.frames) m_releaseAt.push_back(frame + 1);
    }
    std::erase_if(m_drags, [&](const ActiveDrag& d) { return frame - d.startFrame >= d.frames; });
    sortOnce();
    // A wait whose element is not shown leaves with neither m_next nor m_clock advanced, so it is
    // asked again next frame and the steps behind it stay back. Held at clock 30 until run frame
    // 75, the script reaches its step for 31 at run frame 76.
    for (; m_next < m_steps.size() && m_steps[m_next].frame <= m_clock; ++m_next) {
        const Step& s = m_steps[m_next];
        switch (s.kind) {
        case Step::Kind::Tap:
            input.pointerDown(0, s.value);
            m_releaseAt.push_back(frame + 1);
            break;
        case Step::Kind::Key: input.setKey(s.key, s.down); break;
        case Step::Kind::Stick:
            input.setPadConnected(true);
            input.setPadAxis(engine::PadAxis::LeftX, s.value.x);
            // The script's y points up, so the sign is flipped for the engine: "stick 0 1" sets
            // LeftY to -1.
            input.setPadAxis(engine::PadAxis::LeftY, -s.value.y);
            break;
        case Step::Kind::Wait:
            // Without a way to see the screen a wait holds nothing.
            if (shown && !shown(s.name)) return; // the clock stands still until it shows
            engine::Log::info("Input script: " + s.name + " shown at frame " + std::to_string(frame));
            break;
        case Step::Kind::Pad:
            input.setPadConnected(true);
            input.setPadButton(s.pad, s.down);
            break;
        case Step::Kind::Wheel: input.addWheel(s.value.x); break;
        case Step::Kind::Drag:
            input.pointerDown(0, s.value);
            // Running drags were handled above, so the first move comes on the next call.
            m_drags.push_back({s.value, s.to, frame, s.frames});
            break;
        case Step::Kind::Shot: m_shots.push_back(s.name); break;
        case Step::Kind::Quit: quit = true; break;
        }
    }
    ++m_clock;
}

// Hands the list over and leaves an empty one, so a name is given out once.
std::vector<std::string> InputScript::takeShots() { return std::exchange(m_shots, {}); }

} // namespace Velmora::app
