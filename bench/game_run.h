#pragma once
// A game for benchmarks: an engine with the services the game expects (the way the game
// tests make it), silent, with fake ads and analytics kept in memory, in a throwaway data
// folder. Headless unless a renderer is attached.
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "content/game_services.h"
#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/core/SaveKeys.h"
#include "game/scenes/Scene_Start.h"
#include "kit/ads/fake_ads.h"
#include "kit/analytics/analytics.h"
#include "kit/analytics/memory_analytics_sink.h"
#include "kit/build_settings.h"
#include "kit/save/save_store.h"

namespace benchgame {

constexpr float kFrameS = 1.0f / 60.0f;

class GameRun {
  public:
    // In a fresh folder of its own, removed at the end.
    GameRun() : GameRun(freshFolder()) { m_ownsDir = true; }
    // On a folder the caller keeps (a later start reads what an earlier run saved).
    explicit GameRun(const std::filesystem::path& dir) : m_dir(dir) {
        engine::Log::setConsoleEcho(false);
        engine::EngineConfig config;
        config.preferencesFile = m_dir / "prefs.json";
        m_engine = std::make_unique<engine::Engine>(config);
        // The first start's control question counts as answered (as in the game tests): the
        // benches time play, not that screen.
        if (!m_engine->prefs().hasKey(Velmora::SaveKeys::ControlDriveModeChosen.name))
            m_engine->prefs().setInt(Velmora::SaveKeys::ControlDriveModeChosen.name, 1);
        m_engine->app().setDataDir(m_dir);
        m_engine->app().setSystemLanguage("English");
        m_engine->app().setClock([] { return engine::LocalDateTime{2026, 12, 22, 9, 30, 0}; });
        m_engine->app().setUrlOpener([](const std::string&) { return true; });
        m_audio = std::make_unique<engine::NullAudioBackend>();
        m_engine->audio().setBackend(m_audio.get());
        m_services = std::make_unique<Velmora::content::GameServices>(*m_engine, m_dir, kit::BuildSettings{});
        m_services->analytics().addSink(std::make_unique<kit::MemoryAnalyticsSink>());
        kit::Ads::install(*m_engine, std::make_unique<kit::FakeAds>());
        Velmora::content::registerScenes(*m_engine);
    }
    ~GameRun() {
        m_engine->setRenderer(nullptr);
        m_engine.reset();
        m_services.reset();
        std::error_code ec;
        if (m_ownsDir) std::filesystem::remove_all(m_dir, ec);
    }

    // The way a player gets there: the boot scene, the title, Start.
    bool enterGame() {
        m_engine->loadSceneNow("Scene_Init");
        for (int i = 0; i < 400 && m_engine->activeSceneName() != "Scene_Start"; ++i)
            frame();
        frames(30);
        Velmora::Scene_Start* title = Velmora::Scene_Start::TryInstance();
        if (!title) return false;
        title->onTap_Btn_Start(false);
        frames(3);
        return m_engine->activeSceneName() == "Scene_Game";
    }
    void frame() {
        m_engine->input().beginFrame();
        m_engine->tick(kFrameS);
    }
    // Ticks until the title is the active scene; false if it never came.
    bool untilTitle(int& frames) {
        for (frames = 0; frames < 600 && m_engine->activeSceneName() != "Scene_Start"; ++frames) frame();
        return m_engine->activeSceneName() == "Scene_Start";
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }

    // Frames are then drawn too, by the engine's render().
    void attachRenderer(engine::Renderer* renderer) { m_engine->setRenderer(renderer); }
    engine::Engine& engine() { return *m_engine; }
    kit::SaveStore& store() { return m_services->store(); }

  private:
    static std::filesystem::path freshFolder() {
        const auto dir = std::filesystem::temp_directory_path() / ("velmora-bench-scene-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }

    std::filesystem::path m_dir;
    bool m_ownsDir = false;
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<engine::NullAudioBackend> m_audio;
    std::unique_ptr<Velmora::content::GameServices> m_services;
};

} // namespace benchgame
