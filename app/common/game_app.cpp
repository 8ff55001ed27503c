#include "game_app.h"

#include "app_identity.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <csignal>
#include <system_error>
#include <thread>

#include "backend/adaptive_quality.h"
#include "backend/audio/sdl_audio_backend.h"
#include "backend/gl_renderer.h"
#include "backend/sdl_platform.h"
#include "content/game_services.h"
#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_canvas.h"
#include "remote_config.h"
#include "engine/core/asset_paths.h"
#include "engine/core/engine.h"
#include "engine/core/frame_pacer.h"
#include "engine/core/log.h"
#include "engine/core/game_object.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Manager_Game.h"
#include "game/driving/Controller_UI_ControlChoice.h"
#include "game/scenes/Scene_Start.h"
#include "kit/ads/house_ads.h"
#include "kit/ads/no_ads.h"
#include "kit/analytics/analytics.h"
#include "kit/analytics/jsonl_analytics_sink.h"
#include "kit/build_settings.h"
#include "kit/save/save_store.h"

namespace Velmora::app {

namespace {

namespace fs = std::filesystem;

// A headless run without --frames shows ten seconds of game time and ends; --demo gets a
// school day's worth, and the screenless demo up to five minutes of game time.
constexpr int kDefaultHeadlessFrames = 600;
constexpr int kDefaultDemoFrames = 60 * 240;
constexpr int kScreenlessDemoFrameCap = 60 * 300;

std::atomic<bool> g_stopRequested{false};

std::string describe(const backend::FrameCost& c) {
    return std::to_string(static_cast<int>(c.renderScale * 100.0f + 0.5f)) + "% resolution, " +
           (c.antiAlias ? "anti-aliased, " : "no anti-aliasing, ") + (c.shadows ? "shadows" : "no shadows");
}

void onStopSignal(int) { g_stopRequested = true; }

// "--lang ja", "--lang japanese" and "--lang Japanese" all mean Japanese; a language the
// engine has no name for is taken as written ("Thai").
std::string languageNamed(const std::string& given) {
    std::string name = engine::AppInfo::languageFromLocale(given);
    if (name != "Unknown") return name;
    name = given;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

} // namespace

GameApp::GameApp(AppOptions options) : m_options(std::move(options)) {}

GameApp::~GameApp() {
    // The engine goes first: its components may still write saves while they are torn down.
    if (m_engine) {
        m_engine->setRenderer(nullptr);
        m_engine->audio().setBackend(nullptr);
    }
    m_engine.reset();
    m_renderer.reset();
    m_audio.reset();
    m_platform.reset();
}

bool GameApp::openWindow() {
    backend::PlatformOptions options;
    options.widthPx = m_options.windowWidth;
    options.heightPx = m_options.windowHeight;
    options.fullscreen = m_options.fullscreen;
    options.needsScreen = true;
    m_platform = backend::SdlPlatform::create(options);
    if (!m_platform) return false;
    backend::RendererOptions renderOptions;
    // Only a run that takes screenshots (--screenshot, or shots in its input script) needs
    // each frame kept to read back; any other draws its last pass straight into the window.
    renderOptions.keepFrames = m_options.screenshot.has_value() || !m_script.empty();
    m_renderer = backend::GlRenderer::create(*m_platform, renderOptions);
    if (!m_renderer) {
        m_platform.reset();
        return false;
    }
    return true;
}

void GameApp::attachWindow() {
    m_engine->setRenderer(m_renderer.get());
    m_engine->app().setUrlOpener([](const std::string& url) { return backend::SdlPlatform::openUrl(url); });
    m_engine->app().setClipboardWriter(
        [](const std::string& text) { return backend::SdlPlatform::setClipboardText(text); });
    // Everything a run with its own data folder writes stays in it, the sound cache too.
    m_audio = m_options.dataDir ? backend::SdlAudioBackend::createWithCache(*m_options.dataDir / "cache" / "audio")
                                : backend::SdlAudioBackend::create(kAppFolder);
    if (m_audio) m_engine->audio().setBackend(m_audio.get());
}

bool GameApp::setUp() {
    const fs::path dataDir = m_options.dataDir.value_or(engine::AppInfo::defaultDataDir(kAppFolder));
    const fs::path prefsFile =
        m_options.dataDir ? dataDir / "prefs.json" : engine::AppInfo::defaultConfigDir(kAppFolder) / "prefs.json";
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        engine::Log::error("velmora: cannot create the data folder " + dataDir.string() + ": " + ec.message());
        return false;
    }

    engine::EngineConfig config;
    config.preferencesFile = prefsFile;
    if (m_options.seed) config.randomSeed = *m_options.seed;
    config.splash = {kSplashTitle, kSplashSubtitle};
    m_engine = std::make_unique<engine::Engine>(config);
    engine::AppInfo& app = m_engine->app();
    app.setDataDir(dataDir);
    app.setSystemLanguage(m_options.language ? languageNamed(*m_options.language)
                                             : engine::AppInfo::detectSystemLanguage());

    kit::SaveStoreOptions storeOptions;
    storeOptions.logLandedWrites = m_options.logSaves;
    Manager_Sounds::LogEffects = m_options.logSounds;
    m_services = std::make_unique<content::GameServices>(
        *m_engine, dataDir, kit::BuildSettings::load(kit::BuildSettings::defaultPath()), storeOptions);
    m_services->analytics().addSink(
        std::make_unique<kit::JsonlAnalyticsSink>(kit::JsonlAnalyticsSink::defaultPath(dataDir)));

    if (m_options.ads)
        kit::Ads::install(*m_engine, std::make_unique<kit::HouseAds>(*m_engine, app.systemLanguage() == "Japanese"));
    else
        kit::Ads::install(*m_engine, std::make_unique<kit::NoAds>());

    engine::Log::info("velmora " + app.version() + ": data in " + dataDir.string() + ", language " +
                      app.systemLanguage());
    engine::Log::info("Assets: " + engine::assetsDir().string());
    const bool explicitConfig = m_options.remoteConfig.has_value();
    m_announcement = loadRemoteConfig(m_options.remoteConfig.value_or(dataDir / "remote-config.json"), explicitConfig);
    m_engine->setService<Scene_Init::Announcement>(&m_announcement);
    content::registerScenes(*m_engine);
    if (!m_engine->loadSceneNow(content::kBootScene)) return false;
    // The boot scene has made the app-wide game manager; it keeps the flag for the whole run.
    if (m_options.debug)
        if (Manager_Game* gm = Manager_Game::Instance()) {
            gm->isDebug = true;
            engine::Log::info("Debug mode: on");
        }
    return true;
}

int GameApp::run() {
    if (m_options.inputScript) {
        std::string error;
        std::optional<InputScript> script = InputScript::load(*m_options.inputScript, error);
        if (!script) {
            engine::Log::error("velmora: --input " + m_options.inputScript->string() + ": " + error);
            return 2;
        }
        m_script = std::move(*script);
    }
    for (const std::string& tap : m_options.taps) {
        std::string error;
        if (auto step = InputScript::parseTap(tap, error)) m_script.add(*step);
    }
    if (m_options.autoplay)
        m_autoplay = std::make_unique<content::autoplay::AutoplayDirector>(*m_options.autoplay, m_options.debug,
                                                                            m_options.autoplayPace / 100.0f);
    // The screen decides what kind of run this is before any save is opened.
    const bool windowed = !m_options.headless && openWindow();
    if (!windowed && !m_options.headless && !m_options.autoplay) becomeScreenlessDemo();
    if (!setUp()) return 1;
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    if (windowed) {
        attachWindow();
        runWindowed();
    } else {
        runHeadless();
    }
    saveScreenshot();
    if (m_autoplay) {
        if (!m_autoplay->finished()) engine::Log::info("autoplay: stopped before every item had its turn");
        return m_autoplay->finished() ? m_autoplay->exitCode() : 1;
    }
    return m_options.demo && m_demo.failed() ? 1 : 0;
}

void GameApp::becomeScreenlessDemo() {
    // Without a screen the run still shows the game at work: it plays a short school day by
    // itself and says what it does.
    m_options.demo = true;
    m_screenlessDemo = true;
    if (m_options.dataDir) return;
    // Its own fresh folder: a demo must not spend the player's medals or move their car.
    const fs::path folder = engine::AppInfo::defaultDataDir(kAppFolder) / "headless-demo";
    std::error_code ec;
    fs::remove_all(folder, ec);
    m_options.dataDir = folder;
}

void GameApp::feedFrame(int frame) {
    if (m_autoplay && !m_autoplay->finished()) m_autoplay->beforeTick(*m_engine);
    bool quit = false;
    m_script.apply(frame, m_engine->input(), quit, [this](const std::string& name) {
        const engine::GameObject* go = m_engine->find(name);
        return go && go->activeInHierarchy();
    });
    if (quit) m_engine->requestQuit();
    answerControlChoice();
    if (m_options.demo) {
        m_demo.step(*m_engine);
        // A screenless run is the demo: it ends with it.
        if (m_screenlessDemo && m_demo.finished()) m_engine->requestQuit();
    }
}

void GameApp::autostartStep() {
    if (m_autoplay && !m_autoplay->finished()) {
        m_autoplay->step(*m_engine);
        if (m_autoplay->finished()) m_engine->requestQuit();
    }
    // An autoplay taps Start itself, as a player does.
    if (!m_options.autostart || m_autostarted || m_autoplay) return;
    if (m_engine->activeSceneName() != "Scene_Start") {
        m_titleFrames = 0;
        return;
    }
    // A second on the title, as a player would look at it, then Start.
    if (++m_titleFrames < 60) return;
    if (Scene_Start* title = Scene_Start::TryInstance()) {
        engine::Log::info("Autostart: pressing Start");
        title->onTap_Btn_Start(false);
        m_autostarted = true;
    }
}

void GameApp::answerControlChoice() {
    m_taps.step(m_engine->input());
    if (!m_autostarted || m_autoplay || m_choiceAnswered) return;
    const Controller_UI_ControlChoice* choice = Controller_UI_ControlChoice::TryInstance();
    if (!choice || !choice->IsShown()) return;
    const engine::GameObject* tile = choice->OfferedTile();
    if (tile && m_taps.tap(*m_engine, tile->name())) {
        engine::Log::info("Autostart: tapping " + tile->name());
        m_choiceAnswered = true;
    }
}

void GameApp::runWindowed() {
    using Clock = std::chrono::steady_clock;
    const int frames = m_options.frames.value_or(-1);
    // Counted runs (tests, benchmarks) step fixed frames as fast as they can; play is paced
    // to the display when the swap does not wait for it.
    engine::FramePacer pacer(m_platform->refreshRateHz(), m_platform->vsyncRequested() || frames >= 0);
    bool saidPacing = false;
    // Play keeps to the display's budget by drawing cheaper for a while; counted runs draw
    // exactly what their level asks (screenshots, benchmarks).
    backend::AdaptiveQuality adaptive(pacer.periodS());
    int level = -1;
    const auto t0 = Clock::now();
    auto last = t0;
    std::string scene = m_engine->activeSceneName();
    // An input script counts frames, so its replay steps the world as a counted run does: a
    // slow machine shows it in slow motion instead of walking further per frame.
    const bool fixedStep = frames >= 0 || !m_script.empty();
    int done = 0;
    for (; (frames < 0 || done < frames) && !m_engine->quitRequested() && !g_stopRequested; ++done) {
        const auto now = Clock::now();
        // A long stall (window dragged, debugger) must not turn into a jump of the world.
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
        last = now;
        m_engine->input().beginFrame();
        m_platform->pumpEvents(m_engine->input());
        feedFrame(done);
        m_engine->tick(fixedStep ? engine::Time::kFixedDeltaS : dt);
        autostartStep();
        if (m_engine->app().qualityLevel() != level) {
            level = m_engine->app().qualityLevel();
            m_renderer->applyQualityLevel(level);
            adaptive.setCeiling(m_renderer->frameCost());
        }
        m_engine->render();
        for (const std::string& file : m_script.takeShots())
            if (m_renderer->saveScreenshot(file)) engine::Log::info("Screenshot: " + file);
        if (noteSceneChange(scene)) adaptive.settle();
        if (frames >= 0) continue;
        if (adaptive.frameDone(std::chrono::duration<double>(Clock::now() - now).count())) {
            m_renderer->setFrameCost(adaptive.cost());
            engine::Log::info("Drawing cost step " + std::to_string(adaptive.step()) + " of quality level " +
                              std::to_string(level) + ": " + describe(adaptive.cost()));
        }
        const double sleepS = pacer.afterPresent(std::chrono::duration<double>(Clock::now() - t0).count());
        if (pacer.pacing() && !saidPacing) {
            saidPacing = true;
            engine::Log::info("Frames paced to " + std::to_string(m_platform->refreshRateHz()) +
                              " Hz: the display does not wait for them");
        }
        if (sleepS > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(sleepS));
    }
    engine::Log::info("Stopped after " + std::to_string(done) + " frames in " + scene);
    printDemoSummary();
}

bool GameApp::noteSceneChange(std::string& scene) {
    if (m_engine->activeSceneName() == scene) return false;
    scene = m_engine->activeSceneName();
    engine::Log::info("Scene: " + scene);
    // A scene change is a natural checkpoint: everything saved so far reaches the disk.
    m_services->store().flush();
    return true;
}

void GameApp::saveScreenshot() {
    if (!m_options.screenshot) return;
    if (!m_renderer) {
        engine::Log::error("--screenshot needs a window; none was open in this run");
        return;
    }
    if (m_renderer->saveScreenshot(m_options.screenshot->string()))
        engine::Log::info("Screenshot: " + m_options.screenshot->string());
}

void GameApp::printDemoSummary() {
    if (!m_options.demo) return;
    m_services->store().flush();
    const fs::path dataDir = m_options.dataDir.value_or(engine::AppInfo::defaultDataDir(kAppFolder));
    for (const std::string& line : m_demo.summary(dataDir)) engine::Log::info(line);
}

void GameApp::runHeadless() {
    // The screenless demo runs until its day is done; this only bounds a day that hangs.
    const int frames = m_options.frames.value_or(m_autoplay ? 60 * 3600 // an autoplay runs until its items are done
                                                 : m_screenlessDemo ? kScreenlessDemoFrameCap
                                                 : m_options.demo ? kDefaultDemoFrames
                                                                  : kDefaultHeadlessFrames);
    engine::Log::info("Running headless for " + std::string(m_screenlessDemo ? "at most " : "") +
                      std::to_string(frames) + " frames");
    // The screen is laid out at the window this run would have opened, so a scripted tap
    // lands on the same button with or without a window.
    engine::UiCanvas::setScreenSize({static_cast<float>(m_options.windowWidth), static_cast<float>(m_options.windowHeight)});
    std::string scene = m_engine->activeSceneName();
    int done = 0;
    for (; done < frames && !m_engine->quitRequested() && !g_stopRequested; ++done) {
        m_engine->input().beginFrame();
        feedFrame(done);
        m_engine->tick(engine::Time::kFixedDeltaS);
        autostartStep();
        noteSceneChange(scene);
    }
    engine::Log::info("Stopped after " + std::to_string(done) + " frames in " + scene);
    printDemoSummary();
}

} // namespace Velmora::app
