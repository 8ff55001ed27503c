/*
 * Opens an SDL window with an OpenGL or OpenGL ES context and turns SDL's events into calls on
 * engine::Input. create() runs in a fixed order: environment checks, SDL start, window and
 * context, then vsync; it returns null, meaning headless, when there is no usable screen or
 * context. After that, pumpEvents() drains the event queue and swapWindow() presents the frame.
 * The finger slots and the open controllers are kept between pumpEvents() calls, because later
 * events refer back to them. The destructor undoes everything, including a start that got only
 * part of the way.
 */
#include "backend/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include "backend/url_policy.h"
#include "engine/core/log.h"

namespace backend {

namespace {

using engine::Key;
using engine::PadAxis;
using engine::PadButton;

// Scancodes name a key's position rather than its letter, so W, A, S and D keep their shape on
// other keyboard layouts. A key without a mapping gives nullopt and pumpEvents() drops it.
std::optional<Key> keyFromScancode(SDL_Scancode sc) {
    switch (sc) {
    case SDL_SCANCODE_W:
        return Key::W;
    case SDL_SCANCODE_A:
        return Key::A;
    case SDL_SCANCODE_S:
        return Key::S;
    case SDL_SCANCODE_D:
        return Key::D;
    case SDL_SCANCODE_Q:
        return Key::Q;
    case SDL_SCANCODE_E:
        return Key::E;
    case SDL_SCANCODE_R:
        return Key::R;
    case SDL_SCANCODE_F:
        return Key::F;
    case SDL_SCANCODE_P:
        return Key::P;
    case SDL_SCANCODE_M:
        return Key::M;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return Key::Enter;
    case SDL_SCANCODE_ESCAPE:
        return Key::Escape;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_F1:
        return Key::F1;
    case SDL_SCANCODE_F2:
        return Key::F2;
    default:
        return std::nullopt;
    }
}

// Buttons without an engine counterpart, such as the stick clicks, give nullopt and are dropped by
// pumpEvents().
std::optional<PadButton> padButton(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
        return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
        return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
        return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_START:
        return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::DpadRight;
    default:
        return std::nullopt;
    }
}

// The axis arrives as a raw byte from the event, so values outside the six known axes end in
// nullopt.
std::optional<PadAxis> padAxis(Uint8 a) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
        return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        return PadAxis::TriggerLeft;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        return PadAxis::TriggerRight;
    default:
        return std::nullopt;
    }
}

// Triggers rest at 0 and run to 1, while sticks run from -1 to 1; pumpEvents() uses this to cut
// negative trigger values.
bool isTrigger(PadAxis a) {
    return a == PadAxis::TriggerLeft || a == PadAxis::TriggerRight;
}

void setContextAttributes(bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

// A variable that exists but is empty counts as not set.
bool isSet(const char* value) { return value && *value; }

// The casts matter: tolower is undefined for negative values, which a plain char can hold.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

// An empty result means there is a screen; otherwise the text is the reason to log. create() calls
// this twice: before SDL starts, with no chosen driver, and afterwards with the one SDL picked. It
// depends on its arguments alone and reads no environment itself.
std::string SdlPlatform::noScreenReason(const char* askedDriver, const char* x11Display, const char* waylandDisplay,
                                        const char* chosenDriver) {
    // Whoever names a driver gets it, including one that draws offscreen (tests, screenshots).
    if (isSet(askedDriver)) return {};
    // One of the two is enough, X11 or Wayland.
    if (!isSet(x11Display) && !isSet(waylandDisplay)) return "no DISPLAY or WAYLAND_DISPLAY";
    if (isSet(chosenDriver))
        for (std::string_view blind : {"offscreen", "dummy"})
            if (sameName(chosenDriver, blind))
                return std::string("SDL's video driver \"") + chosenDriver + "\" shows nothing";
    return {};
}

// Sets the thread count for Mesa's software rasteriser and returns it. A value the user has
// already set stays in force, and the result is then 0, the same as for a single core.
int SdlPlatform::limitSoftwareGlThreads() {
    if (isSet(std::getenv("LP_NUM_THREADS"))) return 0;
    int cores = static_cast<int>(std::thread::hardware_concurrency());
#ifdef __linux__
    // The cores this process may run on (taskset, containers), not the whole machine's.
    cpu_set_t mask;
    // A process pinned to 4 of 16 cores gets 4 here, where hardware_concurrency() may report 16.
    // If the call fails, the earlier figure stands.
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) cores = CPU_COUNT(&mask);
#endif
    // On a single core the rasteriser works on the calling thread (0 extra threads). With
    // more, it gets every core: the game's thread waits for it at each swap, so a core kept
    // aside for the game would idle through most of the frame (two cores: 40 % longer frames).
    const int threads = cores <= 1 ? 0 : cores;
    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
    return threads;
}

// Falls back to 60 when SDL fails or reports a rate of 0, which stands for unknown, so callers can
// divide by the result. Before a window exists it asks the first display; the clamp does the same
// when SDL returns a negative index as an error.
int SdlPlatform::refreshRateHz() const {
    SDL_DisplayMode mode{};
    const int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

// Null is the normal answer on a machine without a display, not a fatal error, so callers must
// check for it. With needsScreen off, both screen checks are skipped and only SDL's own failures
// lead to headless.
std::unique_ptr<SdlPlatform> SdlPlatform::create(const PlatformOptions& options) {
    auto headless = [](const std::string& reason) {
        engine::Log::info("No display available (" + reason + "): running headless");
        return std::unique_ptr<SdlPlatform>();
    };
    // Mesa reads this when GL starts, and the game's threads start later: set it first.
    limitSoftwareGlThreads();
    const char* askedDriver = std::getenv("SDL_VIDEODRIVER");
    auto noScreen = [&](const char* chosen) {
        return options.needsScreen
                   ? noScreenReason(askedDriver, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), chosen)
                   : std::string();
    };
    // Checked before SDL_Init, so there is nothing to undo on this path.
    if (std::string why = noScreen(nullptr); !why.empty()) return headless(why);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return headless(SDL_GetError());
    if (std::string why = noScreen(SDL_GetCurrentVideoDriver()); !why.empty()) {
        // No SdlPlatform exists yet whose destructor could clean up, so the subsystems are
        // released by hand. SDL_Quit follows only when nobody else, such as audio, still uses SDL.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        return headless(why);
    }
    // A missing controller subsystem is no reason to give up the window.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine::Log::info(std::string("Game controllers unavailable: ") + SDL_GetError());

    // Created only after SDL_Init has succeeded, because from here on the destructor gives the
    // subsystems back on every exit.
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    // One kind of context, then the other; the shaders compile for both (only the version line differs).
    std::string lastError;
    // With preferGles off this tries 3.3 core first and GLES 3.0 second. The window is made anew
    // for each attempt, since its pixel format is settled at creation from the attributes set just
    // before.
    for (bool gles : {options.preferGles, !options.preferGles}) {
        setContextAttributes(gles);
        p->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.widthPx, options.heightPx, flags);
        if (!p->m_window) {
            lastError = SDL_GetError();
            break; // no window at all: the context type is not the problem
        }
        p->m_glContext = SDL_GL_CreateContext(p->m_window);
        if (p->m_glContext) {
            p->m_gles = gles;
            break;
        }
        // Copied at once, because the cleanup calls that follow can replace or clear SDL's error
        // text.
        lastError = SDL_GetError();
        SDL_DestroyWindow(p->m_window);
        p->m_window = nullptr;
    }
    if (!p->m_window || !p->m_glContext) {
        p.reset(); // the destructor quits SDL
        return headless(lastError);
    }
    // The swap interval belongs to the current context, so this has to come before the vsync
    // calls.
    SDL_GL_MakeCurrent(p->m_window, p->m_glContext);
    // True only when vsync was asked for and the driver accepted it.
    p->m_vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    // Set explicitly, as a driver may start with vsync on.
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    if (options.vsync && !p->m_vsync)
        engine::Log::info("VSync not available: the display does not pace the frames");
    return p;
}

// Order matters: controllers close while their subsystem is still up, and the context goes before
// its window. The null checks let create() drop a platform that never got a window or context.
SdlPlatform::~SdlPlatform() {
    for (auto& [id, pad] : m_controllers)
        SDL_GameControllerClose(pad);
    if (m_glContext) SDL_GL_DeleteContext(m_glContext);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // Audio may still be running on its own subsystem; only the last user shuts SDL down.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// Slot i in m_fingers belongs to pointer i + 1, since pointer 0 is the mouse, and -1 marks a free
// slot. If fingers A and B hold 1 and 2 and A lifts, a new finger C gets 1 while B keeps 2. Only a
// finger-down allocates; a move or lift of an unknown finger returns -1 and is ignored.
int SdlPlatform::touchPointerId(std::int64_t fingerId, bool allocate) {
    for (std::size_t i = 0; i < m_fingers.size(); ++i)
        if (m_fingers[i] == fingerId) return static_cast<int>(i) + 1;
    if (!allocate) return -1;
    // Reuse the lowest free slot so pointer ids stay small (1, 2, ...).
    for (std::size_t i = 0; i < m_fingers.size(); ++i) {
        if (m_fingers[i] == -1) {
            m_fingers[i] = fingerId;
            return static_cast<int>(i) + 1;
        }
    }
    m_fingers.push_back(fingerId);
    return static_cast<int>(m_fingers.size());
}

// Marks the slot free instead of erasing it: erasing would shift the later slots and change the
// ids of fingers still on the screen.
void SdlPlatform::releaseTouch(std::int64_t fingerId) {
    for (auto& f : m_fingers)
        if (f == fingerId) f = -1;
}

// Handles all waiting events and returns without blocking. The sizes are read once at the start
// and hold for the whole batch.
void SdlPlatform::pumpEvents(engine::Input& input) {
    const glm::vec2 win = glm::vec2(windowSize());
    const glm::vec2 drawable = glm::vec2(drawableSize());
    // Pointers are reported in drawable pixels, the space the UI is laid out and drawn in
    // (they differ from window units on high-density displays).
    const glm::vec2 toPx =
        glm::vec2(win.x > 0 ? drawable.x / win.x : 1.0f, win.y > 0 ? drawable.y / win.y : 1.0f);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            input.setQuitRequested();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) input.setQuitRequested();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Key-ups go to the other window: nothing may stay held (a car that keeps accelerating).
                for (int k = 0; k < static_cast<int>(Key::Count); ++k)
                    input.setKey(static_cast<Key>(k), false);
            }
            // Resizes need nothing here: the renderer and the engine read drawableSize() every frame.
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // SDL repeats key-down events while a key is held, so setKey can get true many times
            // for one press.
            if (auto k = keyFromScancode(e.key.keysym.scancode)) input.setKey(*k, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive on their own below; SDL's synthesised mouse copies would double them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                input.pointerDown(0, glm::vec2(float(e.button.x), float(e.button.y)) * toPx);
            else
                input.pointerUp(0, glm::vec2(float(e.button.x), float(e.button.y)) * toPx);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                input.pointerMove(0, glm::vec2(float(e.motion.x), float(e.motion.y)) * toPx);
            break;
        case SDL_MOUSEWHEEL: {
            // Touchpads and fine wheels report fractions in preciseY; the whole notches are used
            // when it is zero. A flipped wheel (natural scrolling) has its sign turned back, so -1
            // becomes 1.
            const float notches = e.wheel.preciseY != 0.0f ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
            input.addWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so they scale by the drawable
            // size and not by toPx: 0.5 across 1600 pixels is 800.
            const glm::vec2 posPx(e.tfinger.x * drawable.x, e.tfinger.y * drawable.y);
            const int id = touchPointerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN)
                input.pointerDown(id, posPx);
            else if (e.type == SDL_FINGERMOTION)
                input.pointerMove(id, posPx);
            else {
                input.pointerUp(id, posPx);
                releaseTouch(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // In this event "which" is a device index, but in the removal event it is an instance
            // id. The instance id is therefore read from the opened pad and stored as the key.
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) {
                engine::Log::error(std::string("Game controller could not be opened: ") + SDL_GetError());
                break;
            }
            const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            const bool known = std::any_of(m_controllers.begin(), m_controllers.end(),
                                           [&](const auto& c) { return c.first == instance; });
            if (known) {
                SDL_GameControllerClose(pad); // opened twice: drop the extra reference
                break;
            }
            // The handle stays open until removal or the destructor, because SDL sends button and
            // axis events only for opened controllers.
            m_controllers.emplace_back(instance, pad);
            const char* name = SDL_GameControllerName(pad);
            engine::Log::info(std::string("Game controller connected: ") + (name ? name : "unknown"));
            input.setPadConnected(true);
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = std::find_if(m_controllers.begin(), m_controllers.end(),
                                   [&](const auto& c) { return c.first == e.cdevice.which; });
            // A pad that never opened has no entry, so its removal needs no work.
            if (it == m_controllers.end()) break;
            // The name is read before closing, since the handle is invalid afterwards.
            const char* name = SDL_GameControllerName(it->second);
            engine::Log::info(std::string("Game controller disconnected: ") + (name ? name : "unknown"));
            SDL_GameControllerClose(it->second);
            m_controllers.erase(it);
            // All pads feed one shared input state, so it counts as connected while at least one
            // is left.
            input.setPadConnected(!m_controllers.empty());
            if (m_controllers.empty()) {
                // Nothing may stay held by a pad that is gone.
                for (int b = 0; b < static_cast<int>(PadButton::Count); ++b)
                    input.setPadButton(static_cast<PadButton>(b), false);
                for (int a = 0; a < static_cast<int>(PadAxis::Count); ++a)
                    input.setPadAxis(static_cast<PadAxis>(a), 0.0f);
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // The event's controller id is not looked at: a button works the same from whichever
            // pad sends it.
            if (auto b = padButton(e.cbutton.button))
                input.setPadButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (auto a = padAxis(e.caxis.axis)) {
                // The raw range is -32768 to 32767, so full left divides to slightly below -1 and
                // is clamped. A value of 16384 becomes about 0.5.
                const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
                input.setPadAxis(*a, isTrigger(*a) ? std::max(v, 0.0f) : v);
            }
            break;
        default:
            break;
        }
    }
}

// With vsync on, this call may wait for the display, and that wait is what paces the frames.
void SdlPlatform::swapWindow() {
    SDL_GL_SwapWindow(m_window);
}

// Takes window units, not drawable pixels. Sizes below 1 are raised to 1, because SDL rejects
// them.
void SdlPlatform::setWindowSize(glm::ivec2 size) {
    SDL_SetWindowSize(m_window, std::max(size.x, 1), std::max(size.y, 1));
}

bool SdlPlatform::setFullscreen(bool fullscreen) {
    // Desktop fullscreen keeps the display mode: no flicker, and alt-tab stays quick.
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine::Log::error(std::string("Could not change fullscreen mode: ") + SDL_GetError());
        return false;
    }
    return true;
}

// SDL's desktop fullscreen value contains the plain fullscreen bit, so testing for any shared bit
// recognises both modes.
bool SdlPlatform::isFullscreen() const {
    return (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

// In the units of SDL's mouse events; pumpEvents() needs it beside drawableSize() to find the
// scale.
glm::ivec2 SdlPlatform::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return {w, h};
}

// In real pixels, the size of the framebuffer that GL draws into.
glm::ivec2 SdlPlatform::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {w, h};
}

// The policy check comes first, because SDL hands the link to the system, which picks a program by
// its scheme. True means the request was accepted, not that a page has opened.
bool SdlPlatform::openUrl(std::string_view url) {
    if (!UrlPolicy::isOpenable(url)) {
        engine::Log::error("Refused to open URL (only http and https links are allowed): " +
                           std::string(url));
        return false;
    }
    // The copy supplies the terminating zero that a string_view need not have.
    if (SDL_OpenURL(std::string(url).c_str()) != 0) {
        engine::Log::error(std::string("Could not open URL: ") + SDL_GetError());
        return false;
    }
    return true;
}

// SDL expects UTF-8 here. False leaves the reason in the log, so callers need only tell the user.
bool SdlPlatform::setClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        engine::Log::error(std::string("Could not copy to the clipboard: ") + SDL_GetError());
        return false;
    }
    return true;
}

} // namespace backend
