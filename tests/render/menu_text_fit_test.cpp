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
#include "game/core/ProgressTable.h"
#include "game/driving/Controller_UI_ControlChoice.h"
#include "game/driving/Controller_UI_Reception.h"
#include "game/driving/Controller_UI_Result_Lesson.h"
#include "game/driving/Controller_UI_Showroom.h"
#include "game/scenes/Scene_Game.h"
#include "game/scenes/Scene_Start.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/ui/Controller_UI_Pause.h"
#include "game/ui/Controller_UI_PopupCenter.h"
#include "game/ui/Controller_UI_PopupUnder.h"
#include "game/ui/Controller_UI_ToolTip.h"
#include "game/world/Manager_Mission.h"

namespace Velmora {
namespace {

// Boots the game in Japanese and in English, brings up one screen after another and measures the
// shown labels with the real text renderer against the pixel box their UiRect resolves to.
// startFresh brings the game to its main scene, the test bodies open pages and mostly let a frame
// pass, and expectFits or expectLegible then walks the object tree below a root. Failures do not
// stop a walk, so one run lists the labels that overflow. The checked counter adds up over both
// languages and catches a run that would pass because it measured nothing.
class MenuTextFitTest : public testing::GameFixture {
  protected:
    void SetUp() override {
        atlas = backend::FontAtlas::create();
        // The skip returns from SetUp and the test body is not run, so text can stay null here.
        if (!atlas) GTEST_SKIP() << "no font on this machine";
        text = std::make_unique<backend::TextRenderer>(*atlas);
        // The boxes and the scale factor both follow this shared screen size, so it is set before
        // any label is measured.
        engine::UiCanvas::setScreenSize({1280, 720});
    }
    // Each shown label under `root` that its box cannot hold, with how much it needs.
    void expectFits(engine::GameObject& root, const std::string& where) {
        // The lambda calls itself for the children, which needs a named std::function captured by
        // reference.
        std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& go) {
            // An inactive object ends the walk for its whole subtree, so pages that are closed at
            // the moment are not measured.
            if (!go.activeSelf()) return;
            const auto* label = go.getComponent<engine::UiText>();
            const auto* rect = go.getComponent<engine::UiRect>();
            if (label && rect && !label->text.empty()) {
                const engine::UiBox box = engine::UiSystem::screenBox(*rect);
                engine::UiTextCmd cmd;
                cmd.minPx = box.min;
                cmd.maxPx = box.max;
                cmd.richText = label->text;
                // Font sizes are in canvas units and the box is in screen pixels. At a scale
                // factor of 0.5 a label of size 30 is measured at 15 px.
                cmd.fontSizePx = label->fontSize * engine::UiCanvas::scaleFactor();
                cmd.bold = label->bold;
                const glm::vec2 need = text->measure(cmd);
                // One pixel of slack absorbs rounding: a box 200 px wide accepts a text of 201 px
                // and rejects one of 201.5.
                EXPECT_LE(need.x, box.size().x + 1.0f) << where << ": " << go.name() << " \"" << label->text << "\"";
                EXPECT_LE(need.y, box.size().y + 1.0f) << where << ": " << go.name() << " \"" << label->text << "\"";
                ++checked;
            }
            // Children are visited even when this object has no label of its own, since containers
            // hold most of a page.
            for (engine::Transform* child : go.transform().children()) walk(child->gameObject());
        };
        walk(root);
    }
    // Each shown label under `root` that a 1280×720 screen draws smaller than the smallest text
    // one reads without effort.
    void expectLegible(engine::GameObject& root, const std::string& where) {
        constexpr float kSmallestReadablePx = 12.0f;
        // Only the height sets this scale. If the reference height were 1080, the factor would be
        // 0.667 and a label would need size 18 to reach 12 px.
        const float scale = 720.0f / engine::UiCanvas::kReference.y;
        std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& go) {
            if (!go.activeSelf()) return;
            const auto* label = go.getComponent<engine::UiText>();
            if (label && !label->text.empty()) {
                EXPECT_GE(label->fontSize * scale, kSmallestReadablePx)
                    << where << ": " << go.name() << " \"" << label->text << "\"";
            }
            for (engine::Transform* child : go.transform().children()) walk(child->gameObject());
        };
        walk(root);
    }
    // A fresh install in the language, past the title's Start.
    Scene_Game& startFresh(const char* language) {
        // The wipe comes before the boot, so the second language does not inherit saves from the
        // first.
        wipe();
        boot(language);
        engine().loadSceneNow("Scene_Init");
        // Runs one frame at a time until the title is active. The bound of 400 keeps a boot that
        // gets stuck from looping forever.
        for (int i = 0; i < 400 && engine().activeSceneName() != "Scene_Start"; ++i) frames(1);
        Scene_Start::Instance()->onTap_Btn_Start(false);
        frames(3);
        return *Scene_Game::Instance();
    }
    // Declared before text, which is built on it: members are destroyed in reverse order, so the
    // renderer goes first.
    std::unique_ptr<backend::FontAtlas> atlas;
    std::unique_ptr<backend::TextRenderer> text;
    int checked = 0;
};

TEST_F(MenuTextFitTest, PauseMenuPagesAndShowroomInBothLanguages) {
    // Set before startFresh boots the game, because the assertion below expects the choice to be
    // on screen by then.
    askControlChoice = true;
    for (const char* language : {"Japanese", "English"}) {
        SCOPED_TRACE(language);
        Scene_Game& game = startFresh(language);
        // The first start's control choice, and the big buttons of the plain layout.
        Controller_UI_ControlChoice& choice = *Controller_UI_ControlChoice::Instance();
        ASSERT_TRUE(choice.IsShown());
        expectFits(*game.UI_ControlChoice, std::string(language) + " control choice");
        choice.Choose(4);
        game.UI_RCC->setActive(true);
        // The walk looks at the active flag of its root too, so a plain layout left inactive would
        // be passed over without a single measurement.
        game.UI_RCC_Plain->setActive(true);
        expectFits(*game.UI_RCC_Plain, std::string(language) + " plain buttons");
        game.UI_RCC->setActive(false);

        game.SetPause();
        frames(1);
        Controller_UI_Pause& pause = *Controller_UI_Pause::Instance();
        Manager_Game::Instance()->isDebug = true;
        pause.ShowTop();
        // The first entry does nothing and so measures the page as ShowTop left it. The others
        // change the page in this order, each starting from the one before.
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
        // Only objects without a parent start a walk. Their descendants are reached from there, so
        // starting at each object would measure nested labels repeatedly.
        for (const auto& object : engine().activeScene()->objects())
            if (!object->parent()) expectFits(*object, std::string(language) + " showroom");
    }
    EXPECT_GT(checked, 100) << "the walk found the labels";
}

// The screens of a school day: each class of the reception and its booked page, every
// announcement of a cleared lesson or mission, every hint, the course banners, and the
// result, abort and licence cards.
TEST_F(MenuTextFitTest, ReceptionAnnouncementsHintsAndResultCardsInBothLanguages) {
    for (const char* language : {"Japanese", "English"}) {
        SCOPED_TRACE(language);
        Scene_Game& game = startFresh(language);
        const std::string lang = language;

        Controller_UI_Reception& reception = *Controller_UI_Reception::Instance();
        reception.ShowScreen();
        frames(1);
        // maxCarNum is the last index and not a count: with 3 there are four classes, 0 to 3. The
        // button is also pressed after the last one, which is why the number is put back to 0
        // before booking.
        for (int car = 0; car <= reception.maxCarNum; ++car) {
            expectFits(*game.UI_Reception, lang + " reception class " + std::to_string(car));
            reception.DoRightButton();
            frames(1);
        }
        reception.curCarNum = 0;
        reception.DoAccept();
        frames(1);
        reception.ShowScreen(); // with the lesson booked: the page that sends the player to the car
        frames(1);
        ASSERT_TRUE(reception.Page_DoneReception->activeSelf());
        expectFits(*game.UI_Reception, lang + " reception booked");
        reception.DoCancel();
        game.UI_Reception->setActive(false);

        Controller_UI_PopupUnder& under = *Controller_UI_PopupUnder::Instance();
        const std::pair<const char*, const kit::StringGrid*> tables[] = {
            {"Lesson", &Manager_Lesson::Instance()->LessonList}, {"Mission", &Manager_Mission::Instance()->MissionList}};
        for (const auto& [type, table] : tables)
            for (const auto& row : *table) {
                // No frame runs between Show and the measurement, so the text has to be in place
                // when Show returns.
                under.Show(type, row[ProgressTable::ID]);
                expectFits(*game.UI_PopupUnder, lang + " " + type + " " + row[ProgressTable::ID]);
                under.Close();
            }

        Controller_UI_ToolTip& tip = *Controller_UI_ToolTip::Instance();
        for (const auto& row : tip.ToolTipList) {
            // The first column is the key a hint is shown by, and it also names the hint in a
            // failure.
            tip.Show(row[0]);
            frames(1);
            expectFits(*game.UI_ToolTip, lang + " hint " + row[0]);
        }

        Controller_UI_PopupCenter& banner = *Controller_UI_PopupCenter::Instance();
        for (const char* type : {"Ready", "Start", "Clear", "TimeOut"}) {
            banner.Show(type, false);
            expectFits(*game.UI_PopupCenter, lang + " banner " + type);
            banner.Close();
        }

        Controller_UI_Result_Lesson& result = *Controller_UI_Result_Lesson::Instance();
        Manager_Lesson& lessons = *Manager_Lesson::Instance();
        const std::pair<const char*, std::function<void()>> cards[] = {
            {"result", [&] { result.ShowResult(); }},
            {"abort", [&] { result.ShowAbort(); }},
            // With the licence the abort card adds its note about the challenge runs.
            {"abort with the licence", [&] {
                 // The level is back at 0 before the frame runs and the card is measured, so the
                 // note has to be written by ShowAbort itself. Resetting it here also keeps the
                 // licence out of the later cards and the next language.
                 lessons.LicenseLevel = 1;
                 result.ShowAbort();
                 lessons.LicenseLevel = 0;
             }},
            {"licence", [&] { result.ShowProvisionalLicense(); }},
        };
        game.UI_ResultLesson->setActive(true); // as the game scene shows it before a card
        // Cards are not closed in between, so each one has to replace what the previous card left
        // on the same object.
        for (const auto& [name, show] : cards) {
            show();
            frames(1);
            expectFits(*game.UI_ResultLesson, lang + " " + name);
            expectLegible(*game.UI_ResultLesson, lang + " " + name);
        }
    }
    // The fixture is built anew for each test, so this count covers only the screens of this one.
    EXPECT_GT(checked, 100) << "the walk found the labels";
}

} // namespace
} // namespace Velmora
