#include "game_app.h"

#include <atomic>
#include <cctype>
#include <csignal>
#include <system_error>

#include "content/scenes.h"
#include "remote_config.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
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
    m_engine.reset();
    if (m_store) m_store->flush();
}

bool GameApp::setUp() {
    const fs::path dataDir = m_options.dataDir.value_or(engine::AppInfo::defaultDataDir());
    const fs::path prefsFile =
        m_options.dataDir ? dataDir / "prefs.json" : engine::AppInfo::defaultConfigDir() / "prefs.json";
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        engine::Log::error("velmora: cannot create the data folder " + dataDir.string() + ": " + ec.message());
        return false;
    }

    engine::EngineConfig config;
    config.preferencesFile = prefsFile;
    if (m_options.seed) config.randomSeed = *m_options.seed;
    m_engine = std::make_unique<engine::Engine>(config);
    engine::AppInfo& app = m_engine->app();
    app.setDataDir(dataDir);
    app.setSystemLanguage(m_options.language ? languageNamed(*m_options.language)
                                             : engine::AppInfo::detectSystemLanguage());

    m_build = std::make_unique<kit::BuildSettings>(kit::BuildSettings::load(kit::BuildSettings::defaultPath()));
    kit::SaveStoreOptions storeOptions;
    storeOptions.defaultPassword = m_build->savePassword;
    m_store = std::make_unique<kit::SaveStore>(dataDir, storeOptions);
    m_analytics = std::make_unique<kit::Analytics>();
    m_analytics->addSink(std::make_unique<kit::JsonlAnalyticsSink>(kit::JsonlAnalyticsSink::defaultPath(dataDir)));

    m_engine->setService<kit::BuildSettings>(m_build.get());
    m_engine->setService<kit::SaveStore>(m_store.get());
    m_engine->setService<kit::Analytics>(m_analytics.get());

    engine::Log::info("velmora " + app.version() + ": data in " + dataDir.string() + ", language " +
                      app.systemLanguage());
    const bool explicitConfig = m_options.remoteConfig.has_value();
    m_announcement = loadRemoteConfig(m_options.remoteConfig.value_or(dataDir / "remote-config.json"), explicitConfig);
    m_engine->setService<Scene_Init::Announcement>(&m_announcement);
    content::registerScenes(*m_engine);
    return m_engine->loadSceneNow(content::kBootScene);
}

int GameApp::run() {
    if (!setUp()) return 1;
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    runHeadless();
    return 0;
}

void GameApp::runHeadless() {
    const int frames = m_options.frames.value_or(kDefaultHeadlessFrames);
    engine::Log::info("Running headless for " + std::to_string(frames) + " frames");
    std::string scene = m_engine->activeSceneName();
    int done = 0;
    for (; done < frames && !m_engine->quitRequested() && !g_stopRequested; ++done) {
        m_engine->tick(engine::Time::kFixedDeltaS);
        if (m_engine->activeSceneName() != scene) {
            scene = m_engine->activeSceneName();
            engine::Log::info("Scene: " + scene);
        }
    }
    engine::Log::info("Stopped after " + std::to_string(done) + " frames in " + scene);
}

} // namespace Velmora::app
