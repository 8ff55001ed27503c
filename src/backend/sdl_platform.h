#pragma once
// The desktop window: SDL video, an OpenGL 3.3 core context, and the event pump that turns
// keyboard, mouse, touch and game-controller events into engine::Input. create() returns
// null when no display can be opened, and the app then runs headless.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/input.h"

struct SDL_Window;
struct _SDL_GameController;

namespace backend {

struct PlatformOptions {
    int widthPx = 1280;
    int heightPx = 720;
    bool fullscreen = false;
    bool hidden = false; // tests and benchmarks draw into an invisible window
    bool vsync = true;
    bool preferGles = false; // try an OpenGL ES 3.0 context first (what phones speak)
    // A window for a person to look at: without a video driver asked for by name
    // (SDL_VIDEODRIVER), no display server or a driver that shows nothing counts as no display.
    bool needsScreen = false;
    std::string title = "Velmora";
};

class SdlPlatform {
  public:
    static std::unique_ptr<SdlPlatform> create(const PlatformOptions& options = {});
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Drains SDL's queue into input; call after input.beginFrame().
    void pumpEvents(engine::Input& input);
    void swapWindow();

    // Window size in window units (not applied while fullscreen).
    void setWindowSize(glm::ivec2 size);
    // False (and a logged error) when the mode cannot be changed.
    bool setFullscreen(bool fullscreen);
    bool isFullscreen() const;

    glm::ivec2 windowSize() const;
    glm::ivec2 drawableSize() const;
    SDL_Window* window() const { return m_window; }
    // GLSL dialect the context speaks: "#version 330 core" or "#version 300 es".
    bool isGles() const { return m_gles; }
    // Whether the swap waits for the display (the driver may still ignore it).
    bool vsyncRequested() const { return m_vsync; }
    // Refresh rate of the window's display; 60 when the display does not say.
    int refreshRateHz() const;

    // Why a window asked for with needsScreen would show nothing, or empty when it can be
    // seen. The arguments are SDL_VIDEODRIVER, DISPLAY, WAYLAND_DISPLAY (null when unset)
    // and, once SDL is up, the driver it chose.
    static std::string noScreenReason(const char* askedDriver, const char* x11Display, const char* waylandDisplay,
                                      const char* chosenDriver);
    // Software GL (Mesa's llvmpipe) gets a thread for each core the process has (none on a
    // single core: it then draws on the calling thread); an LP_NUM_THREADS already set is
    // kept. Returns the count set (0 when left alone).
    static int limitSoftwareGlThreads();

    // http/https only, through SDL_OpenURL (never a shell); anything else is refused and logged.
    static bool openUrl(std::string_view url);
    // UTF-8 text onto the system clipboard; false (and a logged error) when SDL cannot.
    static bool setClipboardText(const std::string& text);

  private:
    SdlPlatform() = default;
    int touchPointerId(std::int64_t fingerId, bool allocate);
    void releaseTouch(std::int64_t fingerId);

    SDL_Window* m_window = nullptr;
    void* m_glContext = nullptr;
    bool m_gles = false;
    bool m_vsync = false;
    std::vector<std::pair<int, _SDL_GameController*>> m_controllers; // joystick instance id
    std::vector<std::int64_t> m_fingers;                             // slot i is pointer id i + 1
};

} // namespace backend
