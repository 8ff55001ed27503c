#include "game_app.h"

#include "app_identity.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <csignal>
#include <system_error>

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
#include "engine/core/log.h"
#include "engine/core/game_object.h"
#include "game/core/Manager_Game.h"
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

// A headless run without --frames shows ten seconds of game time and ends.
constexpr int kDefaultHeadlessFrames = 600;

std::atomic<bool> g_stopRequested{false};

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
    m_platform = backend::SdlPlatform::create(options);
    if (!m_platform) return false;
    m_renderer = backend::GlRenderer::create(*m_platform);
    if (!m_renderer) {
        m_platform.reset();
        return false;
    }
    m_engine->setRenderer(m_renderer.get());
    m_engine->app().setUrlOpener([](const std::string& url) { return backend::SdlPlatform::openUrl(url); });
    m_engine->app().setClipboardWriter(
        [](const std::string& text) { return backend::SdlPlatform::setClipboardText(text); });
    // Everything a run with its own data folder writes stays in it, the sound cache too.
    m_audio = m_options.dataDir ? backend::SdlAudioBackend::createWithCache(*m_options.dataDir / "cache" / "audio")
                                : backend::SdlAudioBackend::create();
    if (m_audio) m_engine->audio().setBackend(m_audio.get());
    return true;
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
        m_autoplay = std::make_unique<content::autoplay::AutoplayDirector>(*m_options.autoplay, m_options.debug);
    if (!setUp()) return 1;
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    if (!m_options.headless && openWindow()) {
        runWindowed();
    } else {
        if (!m_options.headless) {
            // Without a screen the run still shows the game at work: it walks itself into the school.
            engine::Log::info("Showing a headless demo: the game starts and drives by itself");
            m_options.autostart = true;
            m_options.demo = true;
        }
        runHeadless();
    }
    saveScreenshot();
    if (m_autoplay) {
        if (!m_autoplay->finished()) engine::Log::info("autoplay: stopped before every item had its turn");
        return m_autoplay->finished() ? m_autoplay->exitCode() : 1;
    }
    return 0;
}

void GameApp::playScript(int frame) {
    bool quit = false;
    m_script.apply(frame, m_engine->input(), quit, [this](const std::string& name) {
        const engine::GameObject* go = m_engine->find(name);
        return go && go->activeInHierarchy();
    });
    if (quit) m_engine->requestQuit();
}

void GameApp::autostartStep() {
    if (m_options.demo) m_demo.step(*m_engine);
    if (m_autoplay && !m_autoplay->finished()) {
        m_autoplay->step(*m_engine);
        if (m_autoplay->finished()) m_engine->requestQuit();
    }
    if (!m_options.autostart || m_autostarted) return;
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

void GameApp::runWindowed() {
    using Clock = std::chrono::steady_clock;
    const int frames = m_options.frames.value_or(-1);
    auto last = Clock::now();
    std::string scene = m_engine->activeSceneName();
    int done = 0;
    for (; (frames < 0 || done < frames) && !m_engine->quitRequested() && !g_stopRequested; ++done) {
        const auto now = Clock::now();
        // A long stall (window dragged, debugger) must not turn into a jump of the world.
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
        last = now;
        m_engine->input().beginFrame();
        m_platform->pumpEvents(m_engine->input());
        playScript(done);
        m_engine->tick(frames >= 0 ? engine::Time::kFixedDeltaS : dt);
        autostartStep();
        m_renderer->applyQualityLevel(m_engine->app().qualityLevel());
        m_engine->render();
        for (const std::string& file : m_script.takeShots())
            if (m_renderer->saveScreenshot(file)) engine::Log::info("Screenshot: " + file);
        noteSceneChange(scene);
    }
    engine::Log::info("Stopped after " + std::to_string(done) + " frames in " + scene);
}

void GameApp::noteSceneChange(std::string& scene) {
    if (m_engine->activeSceneName() == scene) return;
    scene = m_engine->activeSceneName();
    engine::Log::info("Scene: " + scene);
    // A scene change is a natural checkpoint: everything saved so far reaches the disk.
    m_services->store().flush();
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

void GameApp::runHeadless() {
    // A demo needs a little longer to board, drive, stop and get out.
    // An autoplay runs until its items are done (within an hour of game time).
    const int frames = m_options.frames.value_or(m_autoplay ? 60 * 3600
                                                 : m_options.demo ? kDefaultHeadlessFrames + 300
                                                                  : kDefaultHeadlessFrames);
    engine::Log::info("Running headless for " + std::to_string(frames) + " frames");
    // The screen is laid out at the window this run would have opened, so a scripted tap
    // lands on the same button with or without a window.
    engine::UiCanvas::setScreenSize({static_cast<float>(m_options.windowWidth), static_cast<float>(m_options.windowHeight)});
    std::string scene = m_engine->activeSceneName();
    int done = 0;
    for (; done < frames && !m_engine->quitRequested() && !g_stopRequested; ++done) {
        m_engine->input().beginFrame();
        playScript(done);
        m_engine->tick(engine::Time::kFixedDeltaS);
        autostartStep();
        noteSceneChange(scene);
    }
    engine::Log::info("Stopped after " + std::to_string(done) + " frames in " + scene);
}

} // namespace Velmora::app
