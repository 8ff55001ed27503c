// The first start's choice of driving controls: asked on a fresh install only, answered by
// tap, keys, stick or pad, stored as the control mode, and not asked again.
#include "game/game_fixture.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/core/Manager_Game.h"
#include "game/driving/Controller_UI_ControlChoice.h"
#include "game/ui/Controller_UI_Pause.h"

namespace Velmora {
namespace {

// Plays the first start's question for the driving controls on the real game scene and answers it
// through simulated taps, keys, stick and pad. start() boots, skips the splash and enters the
// scene with the question up; the input helpers then feed one change per frame, since a press
// counts when it goes down and must be let go before the next. An answer is checked in the scene's
// ControlDriveMode and in the prefs, which decide at the next start whether the question returns.
// Tests with several cases wipe the store first, as an earlier answer would keep the question
// away.
class ControlChoiceTest : public testing::GameFixture {
  public:
    ControlChoiceTest() { askControlChoice = true; }
    // The game scene as a player meets it: the boot card is long gone (keys reach the screens
    // only after it), the question is up.
    Scene_Game& start() {
        boot();
        engine().splash().skip();
        return enterGameScene(3);
    }
    Controller_UI_ControlChoice& choice() { return *Controller_UI_ControlChoice::Instance(); }
    bool shown() { return choice().IsShown(); }
    glm::vec2 middleOf(const engine::GameObject& go) {
        return engine::UiSystem::screenBox(*go.getComponent<engine::UiRect>()).center();
    }
    // Down on one frame, up on the next, fed after each frame began as the platform does.
    void press(engine::Key key) {
        frameWith([key](engine::Input& in) { in.setKey(key, true); });
        frameWith([key](engine::Input& in) { in.setKey(key, false); });
    }
    void pressPad(engine::PadButton button) {
        frameWith([button](engine::Input& in) { in.setPadButton(button, true); });
        frameWith([button](engine::Input& in) { in.setPadButton(button, false); });
    }
    // The axis keeps its value until it is set again. The extra frame with the stick held shows
    // that one push moves one tile, and the return to 0 makes the next push count as a new one.
    void pushStick(float x) {
        frameWith([x](engine::Input& in) { in.setPadAxis(engine::PadAxis::LeftX, x); });
        frames(1);
        frameWith([](engine::Input& in) { in.setPadAxis(engine::PadAxis::LeftX, 0.0f); });
        frames(1);
    }
    // Reads the file instead of the live prefs, so it shows what has really been written. Parsing
    // without exceptions turns a missing or broken file into a non-object, which gives -1 just as
    // a missing key does.
    int storedOnDisk(const std::string& key) {
        std::ifstream in(dir() / "prefs.json");
        const nlohmann::json prefs = nlohmann::json::parse(in, nullptr, false);
        return prefs.is_object() ? prefs.value(key, -1) : -1;
    }
};

TEST_F(ControlChoiceTest, AFreshInstallIsAskedOverAFrozenSchoolAndNeverAgainOnceAnswered) {
    Scene_Game& game = start();
    ASSERT_TRUE(shown());
    EXPECT_TRUE(Manager_Game::Instance()->isPause);
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 0.0f);
    EXPECT_FALSE(game.UI_CF2->activeSelf()) << "the walking controls step aside";
    EXPECT_EQ(choice().FocusedMode(), 1) << "the keys start on the mode a fresh install drives with";
    EXPECT_EQ(choice().Tiles.size(), 5u);

    // A tap on the shade beside the card answers nothing.
    tapAt({5, 5});
    EXPECT_TRUE(shown());
    EXPECT_EQ(choice().OfferedTile(), choice().TileOf(1)) << "what a player in a hurry takes, focus or not";

    // Counted beforehand, so that the check below sees just the one sound of the answering tap.
    const int taps = plays("se13");
    tapAt(middleOf(*choice().TileOf(4)));
    EXPECT_FALSE(shown());
    EXPECT_FALSE(Manager_Game::Instance()->isPause);
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
    EXPECT_TRUE(game.UI_CF2->activeSelf());
    EXPECT_EQ(game.ControlDriveMode, 4);
    EXPECT_EQ(plays("se13"), taps + 1);
    EXPECT_EQ(events->count("FirstStart_ControlDriveMode"), 1);
    EXPECT_EQ(storedOnDisk("ControlDriveMode"), 4) << "written at once";
    EXPECT_EQ(storedOnDisk("ControlDriveModeChosen"), 1);

    // The restart reads mode 4 from the store. The scene gets more frames than in start(), so a
    // late question would show as well.
    boot();
    Scene_Game& again = enterGameScene(10);
    EXPECT_FALSE(Controller_UI_ControlChoice::Instance()->IsShown());
    EXPECT_FALSE(Manager_Game::Instance()->isPause);
    EXPECT_EQ(again.ControlDriveMode, 4);
}

TEST_F(ControlChoiceTest, KeysStickAndPadMoveAlongTheRowAndPick) {
    struct Case {
        const char* how;
        // The fixture is passed in because the lambdas capture nothing. Its helpers have to be
        // public for this: a test body is a derived class and may not reach protected members
        // through a plain ControlChoiceTest reference.
        std::function<void(ControlChoiceTest&)> answer;
        int mode;
    };
    // The row has tiles 0 to 4, the focus starts on 1 and the ends are joined. Right twice goes 1,
    // 2, 3; A twice goes 1, 0, 4; three stick pushes go 1, 2, 3, 4; one step left on the d-pad
    // gives 0.
    const Case cases[] = {
        {"Enter takes the offered mode", [](ControlChoiceTest& t) { t.press(engine::Key::Enter); }, 1},
        {"right arrow twice, Enter",
         [](ControlChoiceTest& t) {
             t.press(engine::Key::Right);
             t.press(engine::Key::Right);
             t.press(engine::Key::Enter);
         },
         3},
        {"A steps left, past the first to the last",
         [](ControlChoiceTest& t) {
             t.press(engine::Key::A);
             t.press(engine::Key::A);
             t.press(engine::Key::Enter);
         },
         4},
        {"the stick, pushed and let go each time",
         [](ControlChoiceTest& t) {
             t.pushStick(1.0f);
             t.pushStick(1.0f);
             t.pushStick(1.0f);
             t.pressPad(engine::PadButton::A);
         },
         4},
        {"the d-pad, then [A]",
         [](ControlChoiceTest& t) {
             t.pressPad(engine::PadButton::DpadLeft);
             t.pressPad(engine::PadButton::A);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Without this the previous case's stored answer would keep the question from being asked.
        wipe();
        Scene_Game& game = start();
        ASSERT_TRUE(shown());
        c.answer(*this);

        EXPECT_FALSE(shown());
        EXPECT_EQ(game.ControlDriveMode, c.mode);
        EXPECT_EQ(engine().prefs().getInt(SaveKeys::ControlDriveMode.name), c.mode);
    }
}

TEST_F(ControlChoiceTest, OnlyAStoreWithoutAModeIsAskedAndAnUnansweredQuestionComesBack) {
    // A store from before the question, with a mode already set: nothing to ask.
    boot();
    // The keys are set before the scene loads, because the scene decides on entry whether to ask.
    engine().prefs().setInt(SaveKeys::ControlDriveMode.name, 3);
    engine().prefs().setInt(SaveKeys::InterstitialCount.name, 4);
    Scene_Game& kept = enterGameScene(10);
    EXPECT_FALSE(shown());
    EXPECT_EQ(kept.ControlDriveMode, 3);
    // Skipping the question leaves no mark that it was answered.
    EXPECT_FALSE(engine().prefs().hasKey(SaveKeys::ControlDriveModeChosen.name));

    // A fresh install that quit while asked is asked again at the next start.
    wipe();
    start();
    ASSERT_TRUE(shown());
    // Puts the prefs on disk as a quit would, so the next start finds a store without an answer in
    // it.
    engine().prefs().flush();
    Scene_Game& next = start();
    ASSERT_TRUE(shown());
    press(engine::Key::Enter);
    EXPECT_EQ(next.ControlDriveMode, 1);
    EXPECT_FALSE(Controller_UI_ControlChoice::IsPending());
}

// A player who picks "the wheel" here must find the same words under Pause → Settings.
TEST_F(ControlChoiceTest, EveryTileNamesItsModeAsTheSettingsPageDoesInBothLanguages) {
    for (const char* language : {"Japanese", "English"}) {
        SCOPED_TRACE(language);
        wipe();
        boot(language);
        engine().splash().skip();
        enterGameScene(3);
        ASSERT_TRUE(shown());
        std::vector<std::string> offered;
        // The texts are copied because the question is closed before the settings page opens. A
        // tile without a label gets a text that will not match below.
        for (const auto& tile : choice().Tiles) offered.push_back(tile.label ? tile.label->text : "(none)");
        EXPECT_NE(offered[1], "") << "filled when the screen opens";
        press(engine::Key::Enter);
        ASSERT_FALSE(shown());

        Controller_UI_Pause& pause = *Controller_UI_Pause::Instance();
        pause.Show_Settings();
        // The position in Tiles is the mode number, and the settings button for that mode carries
        // the same number in its name.
        for (std::size_t m = 0; m < offered.size(); ++m) {
            const engine::GameObject* tile =
                engine().activeScene()->find("Btn_DriveMode_" + std::to_string(m));
            ASSERT_NE(tile, nullptr) << m;
            const engine::UiText* label = tile->getComponentInChildren<engine::UiText>(true);
            ASSERT_NE(label, nullptr) << m;
            EXPECT_EQ(offered[m], label->text) << "mode " << m;
        }
    }
}

} // namespace
} // namespace Velmora
