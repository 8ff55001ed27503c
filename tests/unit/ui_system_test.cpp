// Screen buttons: a tap on a button's picture is the button's, and the keyboard or a gamepad
// can reach every button of the topmost screen.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/splash.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace {

using engine::GameObject;

// Runs a whole engine with one empty scene and one canvas. Tests add buttons, feed input, and
// count clicks through onClick.
class UiSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.registerScene("UI", [](engine::Scene&) {});
        engine.loadSceneNow("UI");
        // A new engine starts with its splash card up, as the last test in this file relies on, so
        // it is dismissed before any input is sent.
        engine.splash().skip();
        // Set through a static call, so the size does not belong to this engine and is set again
        // for each test.
        engine::UiCanvas::setScreenSize({1920, 1080});
        canvas = &scene().createObject("Canvas");
        canvas->addComponent<engine::UiCanvas>();
    }
    engine::Scene& scene() { return *engine.activeScene(); }
    // The click counter is captured by reference, so it must stay alive for as long as the button
    // can be pressed; the tests keep it in a local and run no frame after it is gone.
    engine::UiButton& button(GameObject& parent, const char* name, glm::vec2 pos, int& clicks) {
        GameObject& go = scene().createObject(name, &parent);
        go.addComponent<engine::UiRect>().anchored({0, 0}, pos, {200, 100});
        go.addComponent<engine::UiImage>();
        auto& b = go.addComponent<engine::UiButton>();
        b.onClick = [&clicks] { ++clicks; };
        return b;
    }
    // The tick comes first so that it sees input set just before this call; beginFrame() then
    // prepares the input for the next one.
    void frame() {
        engine.tick(1.0f / 60.0f);
        engine.input().beginFrame();
    }
    // Press and release get a frame each, so calling this twice with one key counts as two
    // separate presses.
    void key(engine::Key k) {
        engine.input().setKey(k, true);
        frame();
        engine.input().setKey(k, false);
        frame();
    }
    engine::Engine engine;
    GameObject* canvas = nullptr;
};

TEST_F(UiSystemTest, ATapOnAButtonsPictureIsTheButtons) {
    int clicks = 0;
    engine::UiButton& b = button(*canvas, "Btn", {100, 100}, clicks);
    // The button spans x 100 to 300 and y 100 to 200, and the face covers its middle, where the
    // tap at (200, 150) lands. The face has an image but no button of its own, so the tap must
    // pass to its parent.
    GameObject& face = scene().createObject("Face", &b.gameObject());
    face.addComponent<engine::UiRect>().anchored({0.5f, 0.5f}, {0, 0}, {60, 60});
    face.addComponent<engine::UiImage>();
    engine.input().pointerDown(0, {200, 150});
    frame();
    engine.input().pointerUp(0, {200, 150});
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiSystemTest, TabMovesTheFocusInReadingOrderAndEnterPresses) {
    int first = 0, second = 0, third = 0;
    // Created in the reverse of reading order, so a focus that followed creation order would fail.
    // Two Tabs go to A and then B, where Enter presses; two more go to C and back round to A.
    button(*canvas, "C", {100, 500}, third);
    button(*canvas, "B", {600, 100}, second);
    button(*canvas, "A", {100, 100}, first);
    key(engine::Key::Enter);
    EXPECT_EQ(first + second + third, 0) << "no focus yet: Enter presses nothing";
    key(engine::Key::Tab);
    key(engine::Key::Tab);
    key(engine::Key::Enter);
    EXPECT_EQ(second, 1);
    key(engine::Key::Tab);
    key(engine::Key::Tab);
    key(engine::Key::Enter);
    EXPECT_EQ(first, 1) << "wraps around";
    EXPECT_EQ(third, 0);
}

TEST_F(UiSystemTest, AModalScreenOnTopTakesTheFocus) {
    int below = 0, modal = 0;
    button(*canvas, "Below", {100, 100}, below);
    GameObject& top = scene().createObject("Top");
    top.addComponent<engine::UiCanvas>().sortOrder = 5;
    // Below comes first in both creation and reading order, so a single Tab reaches Ok only if the
    // canvas with the higher sortOrder is considered first.
    button(top, "Ok", {800, 800}, modal);
    key(engine::Key::Tab);
    key(engine::Key::Enter);
    EXPECT_EQ(modal, 1);
    EXPECT_EQ(below, 0);
}

TEST_F(UiSystemTest, TheCancelKeyPressesTheCloseButtonOfTheTopmostScreen) {
    int below = 0, above = 0, hidden = 0, plain = 0;
    // The cancel flag is set on three of the four buttons; Btn_Plain goes without it and must stay
    // unpressed even though it shares the topmost canvas.
    button(*canvas, "Btn_Close_Below", {100, 100}, below).cancel = true;
    GameObject& top = scene().createObject("Canvas_Top");
    top.addComponent<engine::UiCanvas>().sortOrder = 5;
    button(top, "Btn_Close_Above", {500, 100}, above).cancel = true;
    button(top, "Btn_Plain", {900, 100}, plain);
    GameObject& closed = scene().createObject("Closed", &top);
    closed.addComponent<engine::UiRect>().stretch();
    button(closed, "Btn_Close_Hidden", {100, 500}, hidden).cancel = true;
    // Switches off the parent while the hidden button itself stays active, so the search has to
    // take inactive ancestors into account.
    closed.setActive(false);

    EXPECT_TRUE(engine.ui().clickCancel());
    EXPECT_EQ(above, 1) << "the screen drawn on top";
    // With the upper canvas inactive, the same call must fall through to the one below it.
    top.setActive(false);
    EXPECT_TRUE(engine.ui().clickCancel());
    EXPECT_EQ(below, 1);
    canvas->setActive(false);
    EXPECT_FALSE(engine.ui().clickCancel()) << "nothing to close";
    EXPECT_EQ(hidden + plain, 0);
}

} // namespace

// No scene is loaded and no tick has run, so the texts in the draw list come from the splash card.
TEST(Splash, TheCardSaysWhatTheAppGaveIt) {
    engine::EngineConfig config;
    config.splash = {"Title Here", "SUBTITLE"};
    engine::Engine engine(config);
    engine::UiDrawList list;
    engine.buildUiDrawList(list);
    std::vector<std::string> texts;
    for (const engine::UiDrawCmd& c : list.cmds)
        if (c.kind == engine::UiDrawCmd::Kind::Text) texts.push_back(c.text.richText);
    // Compares the whole list, so an extra text or a swapped order fails as well. The title is
    // expected inside bold tags, the subtitle as given.
    EXPECT_EQ(texts, (std::vector<std::string>{"<b>Title Here</b>", "SUBTITLE"}));
}
