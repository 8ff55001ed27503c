#pragma once
// A headless engine with the game's services (save store in a temp folder, analytics in
// memory, a null audio backend that records plays) and the game's scenes registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <unistd.h>

#include "content/game_services.h"
#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/core/SaveData.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "kit/analytics/analytics.h"
#include "kit/ads/fake_ads.h"
#include "kit/analytics/memory_analytics_sink.h"
#include "kit/build_settings.h"
#include "kit/save/save_store.h"

namespace Velmora::testing {

class GameFixture : public ::testing::Test {
protected:
    GameFixture() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() /
                ("velmora-game-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    ~GameFixture() override {
        stop();
        std::filesystem::remove_all(m_dir);
    }

    // Starts a run ("process") on the same data folder; a second call is the next start.
    engine::Engine& boot(const std::string& language = "English") {
        stop();
        engine::EngineConfig config;
        config.preferencesFile = m_dir / "prefs.json";
        m_engine = std::make_unique<engine::Engine>(config);
        answerControlChoice();
        m_engine->app().setDataDir(m_dir);
        m_engine->app().setSystemLanguage(language);
        m_engine->app().setVersion(appVersion);
        m_engine->app().setClock([this] { return now; });
        m_engine->app().setUrlOpener([this](const std::string& url) {
            openedUrls.push_back(url);
            return true;
        });
        m_audio = std::make_unique<engine::NullAudioBackend>();
        m_engine->audio().setBackend(m_audio.get());
        kit::SaveStoreOptions options;
        options.kdfIterations = 1000; // the format is the same; tests need not pay for strong keys
        m_services = std::make_unique<content::GameServices>(*m_engine, m_dir, build, options);
        events = &m_services->analytics().addSink(std::make_unique<kit::MemoryAnalyticsSink>());
        ads = static_cast<kit::FakeAds*>(&kit::Ads::install(*m_engine, std::make_unique<kit::FakeAds>()));
        content::registerScenes(*m_engine);
        return *m_engine;
    }

    // Deletes every save file and preference, as the title's reset does, keeping the first
    // start's control question answered like boot() does.
    void deleteAllData() {
        SaveData::DeleteAll();
        answerControlChoice();
    }

    void stop() {
        m_engine.reset();
        m_services.reset();
    }

    // Forgets everything on the data folder: the next boot() is a fresh install.
    void wipe() {
        stop();
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            m_engine->input().beginFrame();
            m_engine->tick(1.0f / 60.0f);
        }
    }
    // One frame as the app runs it: input begins, `feed` adds what arrives before the tick
    // (a script's taps), the tick, then `after` looks at the result.
    template <class Feed, class After> void frame(Feed&& feed, After&& after) {
        m_engine->input().beginFrame();
        feed(*m_engine);
        m_engine->tick(1.0f / 60.0f);
        after(*m_engine);
    }

    // One frame whose input `feed` sets after the frame began (pointer edges last one frame).
    void frameWith(const std::function<void(engine::Input&)>& feed) {
        m_engine->input().beginFrame();
        feed(m_engine->input());
        m_engine->tick(1.0f / 60.0f);
    }
    // A tap at window pixels: down on one frame, up on the next.
    void tapAt(glm::vec2 px) {
        frameWith([px](engine::Input& in) { in.pointerDown(0, px); });
        frameWith([px](engine::Input& in) { in.pointerUp(0, px); });
    }

    // The boot scene (managers, ads), two frames for the ad to load, then the game scene.
    Scene_Game& enterGameScene(int framesAfter = 2) {
        m_engine->loadSceneNow("Scene_Init");
        frames(2);
        m_engine->loadSceneNow("Scene_Game");
        frames(framesAfter);
        return *Scene_Game::Instance();
    }

    // Booked from the frozen reception screen, as the desk does, and a frame for it to close.
    void bookLesson(Scene_Game& game, float seconds = 1800.0f) {
        game.SetReception(true);
        frames(1);
        game.Start_CarLesson(seconds);
        frames(1);
    }

    // A fresh install in the game scene with a lesson booked (for tables of cases in one test).
    Scene_Game& freshLesson() {
        wipe();
        boot();
        Scene_Game& game = enterGameScene();
        bookLesson(game);
        return game;
    }

    // A body tagged as the driven car, for the course triggers' handlers: made at
    // `standInCarAt` in the active scene on first use (a new scene gets a new one).
    engine::Collider& standInCar() {
        engine::Scene& scene = *m_engine->activeScene();
        engine::GameObject* go = scene.find("StandInCar");
        if (!go) {
            go = &scene.createObject("StandInCar");
            go->setTag("RCC_Player");
            go->transform().setPosition(standInCarAt);
            go->addComponent<engine::Collider>();
        }
        return *go->getComponent<engine::Collider>();
    }
    // "Course_<course>/<course>_Gates/<name>"
    engine::GameObject* courseGate(const std::string& course, const std::string& name) {
        return m_engine->activeScene()->find("Course_" + course)->findChild(course + "_Gates")->findChild(name);
    }
    // The stand-in car drives into a course's gate.
    template <class Gates> void enterGate(const std::string& course, const std::string& name) {
        courseGate(course, name)->getComponent<Gates>()->onTriggerEnter(standInCar());
    }

    int medal() { return store().load<std::int32_t>("medal", SaveData::Settings(SaveFile::Mny)).value_or(-1); }
    bool lessonDone(const std::string& id) { return Manager_Lesson::Instance()->CheckDoneLesson(id); }

    // How often the sound clip (an effect "se<N>" or a music track) was started so far.
    int plays(const std::string& clip) const {
        int n = 0;
        for (const auto& p : m_audio->played())
            n += p.clip == clip;
        return n;
    }

    // The rectangles the screen draws over a shown element, after it and overlapping it, but
    // for its own parts: none when nothing covers it. Fails the test when it draws no rectangle.
    // Whether the element's own picture is in this frame's drawing.
    bool isDrawn(const engine::GameObject& element) {
        engine::UiDrawList drawn;
        m_engine->buildUiDrawList(drawn);
        const engine::UiBox box = boxOf(element);
        return std::any_of(drawn.cmds.begin(), drawn.cmds.end(), [&](const engine::UiDrawCmd& c) {
            return c.kind == engine::UiDrawCmd::Kind::Rect && same(c.rect, box);
        });
    }
    std::vector<engine::UiBox> drawnOver(const engine::GameObject& element) {
        std::vector<engine::UiBox> parts;
        const std::function<void(const engine::GameObject&)> collect = [&](const engine::GameObject& go) {
            for (const engine::Transform* child : go.transform().children())
                if (child->gameObject().activeSelf() && child->gameObject().getComponent<engine::UiRect>()) {
                    parts.push_back(boxOf(child->gameObject()));
                    collect(child->gameObject());
                }
        };
        collect(element);
        const engine::UiBox box = boxOf(element);
        engine::UiDrawList drawn;
        m_engine->buildUiDrawList(drawn);
        const auto isRect = [](const engine::UiDrawCmd& c) { return c.kind == engine::UiDrawCmd::Kind::Rect; };
        const auto own = std::find_if(drawn.cmds.begin(), drawn.cmds.end(),
                                      [&](const engine::UiDrawCmd& c) { return isRect(c) && same(c.rect, box); });
        EXPECT_NE(own, drawn.cmds.end()) << element.name() << " is not drawn";
        std::vector<engine::UiBox> over;
        for (auto later = own == drawn.cmds.end() ? own : own + 1; later != drawn.cmds.end(); ++later) {
            if (!isRect(*later) || std::any_of(parts.begin(), parts.end(), [&](const engine::UiBox& b) {
                    return same(later->rect, b);
                }))
                continue;
            if (glm::all(glm::lessThan(later->rect.minPx, box.max)) && glm::all(glm::lessThan(box.min, later->rect.maxPx)))
                over.push_back({later->rect.minPx, later->rect.maxPx});
        }
        return over;
    }

    static engine::UiBox boxOf(const engine::GameObject& go) {
        return engine::UiSystem::screenBox(*go.getComponent<engine::UiRect>());
    }
    static bool same(const engine::UiRectCmd& r, const engine::UiBox& b) {
        return glm::distance(r.minPx, b.min) < 0.5f && glm::distance(r.maxPx, b.max) < 0.5f;
    }

    engine::Engine& engine() { return *m_engine; }
    kit::SaveStore& store() { return m_services->store(); }
    engine::NullAudioBackend& audio() { return *m_audio; }
    const std::filesystem::path& dir() const { return m_dir; }

    kit::BuildSettings build;
    // Boot as a fresh install that is still to be asked for its driving controls.
    bool askControlChoice = false;
    std::string appVersion = "1.1.5";
    engine::LocalDateTime now{2026, 12, 22, 9, 30, 0};
    glm::vec3 standInCarAt{0, -500, 0}; // below every course, in no trigger
    std::vector<std::string> openedUrls;
    kit::MemoryAnalyticsSink* events = nullptr;
    kit::FakeAds* ads = nullptr; // scripted: loads succeed unless told otherwise

private:
    // The first start's control question counts as answered, unless a test is about it.
    void answerControlChoice() {
        if (!askControlChoice && !m_engine->prefs().hasKey(SaveKeys::ControlDriveModeChosen.name))
            m_engine->prefs().setInt(SaveKeys::ControlDriveModeChosen.name, 1);
    }

    std::filesystem::path m_dir;
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<engine::NullAudioBackend> m_audio;
    std::unique_ptr<content::GameServices> m_services;
};

} // namespace Velmora::testing
