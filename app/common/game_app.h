#pragma once
// One run of the game: sets up the engine and the services the game expects (build
// settings, save store, analytics), registers the scenes and runs the frame loop until
// the frame budget is spent or the player quits. Everything is flushed on the way out.
#include <memory>
#include <string>

#include "app_options.h"
#include "content/autoplay/autoplay_director.h"
#include "demo_director.h"
#include "input_script.h"
#include "screen_taps.h"
#include "game/scenes/Scene_Init.h"

namespace engine {
class Engine;
}
namespace backend {
class GlRenderer;
class SdlAudioBackend;
class SdlPlatform;
} // namespace backend
namespace Velmora::content {
class GameServices;
}

namespace Velmora::app {

class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Process exit code.
    int run();

private:
    bool setUp();
    void runHeadless();
    // False when no window could be opened, or it would show nothing (the run then goes on
    // headless). Needs no engine: it decides what kind of run this is.
    bool openWindow();
    // Gives the open window to the engine, with sound.
    void attachWindow();
    // A run that wanted a window but has no screen plays the demo, in a folder of its own.
    void becomeScreenlessDemo();
    void runWindowed();
    // Input of one frame from the script and the demo, after the platform's events.
    void feedFrame(int frame);
    void printDemoSummary();
    void saveScreenshot();
    void autostartStep();
    // After an autostart, the first start's control question is answered with a tap on the
    // mode it offers (the demo and the autoplay answer it themselves).
    void answerControlChoice();
    // Logs a new active scene and flushes the saves (a scene change is a checkpoint).
    bool noteSceneChange(std::string& scene); // true when it changed

    AppOptions m_options;
    // Before the engine, so it outlives it: components still save while they are torn down.
    std::unique_ptr<content::GameServices> m_services;
    Scene_Init::Announcement m_announcement;
    InputScript m_script;
    DemoDirector m_demo;
    std::unique_ptr<content::autoplay::AutoplayDirector> m_autoplay;
    int m_titleFrames = 0;
    bool m_autostarted = false;
    ScreenTaps m_taps;
    bool m_choiceAnswered = false;
    bool m_screenlessDemo = false;
    std::unique_ptr<engine::Engine> m_engine;
    // Declared after the engine so they are torn down first.
    std::unique_ptr<backend::SdlPlatform> m_platform;
    std::unique_ptr<backend::GlRenderer> m_renderer;
    std::unique_ptr<backend::SdlAudioBackend> m_audio;
};

} // namespace Velmora::app
