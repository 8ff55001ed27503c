// Every label of the first start's control choice, of the plain driving buttons, of the pause
// menu's pages and of the showroom, laid out with the game's own font
// in both languages, stays inside its box.
#include "game/game_fixture.h"

#include <functional>
#include <string>

#include "backend/font_atlas.h"
#include "backend/text_renderer.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/core/Manager_Game.h"
#include "game/driving/Controller_UI_ControlChoice.h"
#include "game/driving/Controller_UI_Showroom.h"
#include "game/scenes/Scene_Game.h"
#include "game/scenes/Scene_Start.h"
#include "game/ui/Controller_UI_Pause.h"

namespace Velmora {
namespace {

class MenuTextFitTest : public testing::GameFixture {
  protected:
    void SetUp() override {
        atlas = backend::FontAtlas::create();
        if (!atlas) GTEST_SKIP() << "no font on this machine";
        text = std::make_unique<backend::TextRenderer>(*atlas);
        engine::UiCanvas::setScreenSize({1280, 720});
    }
    // Each shown label under `root` that its box cannot hold, with how much it needs.
    void expectFits(engine::GameObject& root, const std::string& where) {
        std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& go) {
            if (!go.activeSelf()) return;
            const auto* label = go.getComponent<engine::UiText>();
            const auto* rect = go.getComponent<engine::UiRect>();
            if (label && rect && !label->text.empty()) {
                const engine::UiBox box = engine::UiSystem::screenBox(*rect);
                engine::UiTextCmd cmd;
                cmd.minPx = box.min;
                cmd.maxPx = box.max;
                cmd.richText = label->text;
                cmd.fontSizePx = label->fontSize * engine::UiCanvas::scaleFactor();
                cmd.bold = label->bold;
                const glm::vec2 need = text->measure(cmd);
                EXPECT_LE(need.x, box.size().x + 1.0f) << where << ": " << go.name() << " \"" << label->text << "\"";
                EXPECT_LE(need.y, box.size().y + 1.0f) << where << ": " << go.name() << " \"" << label->text << "\"";
                ++checked;
            }
            for (engine::Transform* child : go.transform().children()) walk(child->gameObject());
        };
        walk(root);
    }
    std::unique_ptr<backend::FontAtlas> atlas;
    std::unique_ptr<backend::TextRenderer> text;
    int checked = 0;
};

TEST_F(MenuTextFitTest, PauseMenuPagesAndShowroomInBothLanguages) {
    askControlChoice = true;
    for (const char* language : {"Japanese", "English"}) {
        SCOPED_TRACE(language);
        wipe();
        boot(language);
        engine().loadSceneNow("Scene_Init");
        for (int i = 0; i < 400 && engine().activeSceneName() != "Scene_Start"; ++i) frames(1);
        Scene_Start::Instance()->onTap_Btn_Start(false);
        frames(3);
        Scene_Game& game = *Scene_Game::Instance();
        // The first start's control choice, and the big buttons of the plain layout.
        Controller_UI_ControlChoice& choice = *Controller_UI_ControlChoice::Instance();
        ASSERT_TRUE(choice.IsShown());
        expectFits(*game.UI_ControlChoice, std::string(language) + " control choice");
        choice.Choose(4);
        game.UI_RCC->setActive(true);
        game.UI_RCC_Plain->setActive(true);
        expectFits(*game.UI_RCC_Plain, std::string(language) + " plain buttons");
        game.UI_RCC->setActive(false);

        game.SetPause();
        frames(1);
        Controller_UI_Pause& pause = *Controller_UI_Pause::Instance();
        Manager_Game::Instance()->isDebug = true;
        pause.ShowTop();
        const std::pair<const char*, std::function<void()>> states[] = {
            {"lessons", [] {}},
            {"missions", [&] { pause.SwitchList(1); }},
            {"how-to", [&] { pause.Show_Howto(); }},
            {"settings", [&] { pause.Show_Settings(); }},
            {"credits", [&] { pause.Show_Credit(); }},
        };
        for (const auto& [name, show] : states) {
            show();
            frames(1);
            expectFits(*game.UI_Pause, std::string(language) + " " + name);
        }

        Controller_UI_Showroom::Open(engine(), "Scene_Game");
        frames(3);
        for (const auto& object : engine().activeScene()->objects())
            if (!object->parent()) expectFits(*object, std::string(language) + " showroom");
    }
    EXPECT_GT(checked, 100) << "the walk found the labels";
}

} // namespace
} // namespace Velmora
