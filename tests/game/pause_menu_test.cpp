// The pause menu of the built game scene: its pages, the lists against the catalogues, the
// settings (applied and stored at once, read back at the next start) and the debug switch.
#include "game/game_fixture.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/audio_ads/Btn_Twitter.h"
#include "game/audio_ads/Btn_Youtube.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/SaveData.h"
#include "game/core/Manager_Game.h"
#include "game/core/ProgressTable.h"
#include "game/driving/DriveMode.h"
#include "game/driving/Manager_Driving.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/scenes/Scene_Start.h"
#include "game/ui/Controller_UI_Pause.h"
#include "game/ui/Controller_UI_ToolTip.h"
#include "game/ui/DynamicScrollViewItem_VLM.h"
#include "game/world/Manager_Mission.h"
#include "kit/ui/scroll_view.h"

namespace Velmora {
namespace {

// Drives the pause menu as built into the game scene, from a full start through the title to the
// open menu. Tests press its handlers and then read pages, sprites, texts, stored preferences,
// sounds and analytics events. Calling SetPause() twice closes and reopens the menu, which shows
// what it keeps, while a new boot() shows what reached the disk. openPause() must come first,
// since it fills the game pointer and starts the scene that the other helpers look into.
class PauseMenuTest : public testing::GameFixture {
  protected:
    // Boot, title, Start: the game scene as a player reaches it; then the pause menu opens.
    Controller_UI_Pause& openPause(const std::string& language = "English") {
        // The language passed here is the device's. Tests that call openPause() in a loop get a
        // freshly started game each time, so a controller reference from an earlier round must not
        // be kept.
        boot(language);
        engine().loadSceneNow("Scene_Init");
        // Waits for the title at most 400 frames, so a start that gets stuck fails the scene check
        // below and does not hang the test.
        for (int i = 0; i < 400 && engine().activeSceneName() != "Scene_Start"; ++i) frames(1);
        frames(5);
        Scene_Start::Instance()->onTap_Btn_Start(false);
        frames(3);
        EXPECT_EQ(engine().activeSceneName(), "Scene_Game");
        // Fetched anew on each call, because the start has just built another scene object.
        game = Scene_Game::Instance();
        game->SetPause();
        frames(1);
        return *Controller_UI_Pause::Instance();
    }
    int plays(const std::string& clip) const {
        int n = 0;
        // The cast is there because audio() is not callable on a const fixture. The list is only
        // read.
        for (const auto& p : const_cast<PauseMenuTest*>(this)->audio().played()) n += p.clip == clip;
        return n;
    }
    const kit::AnalyticsEvent* lastEvent(const std::string& name) const {
        const kit::AnalyticsEvent* found = nullptr;
        // Keeps overwriting the find, so the newest event of that name wins. The result is null
        // when there is none.
        for (const auto& e : events->events())
            if (e.name == name) found = &e;
        return found;
    }
    // The rows on screen, top to bottom.
    std::vector<DynamicScrollViewItem_VLM*> visibleRows(Controller_UI_Pause& pause) {
        std::vector<DynamicScrollViewItem_VLM*> rows;
        // A slot may have no row or a switched-off one, as when the list is shorter than the
        // screen. Those are skipped, so the result can hold fewer entries than there are slots.
        for (int slot = 0; slot < pause.ScrollView->visibleRowCount(); ++slot)
            if (engine::GameObject* row = pause.ScrollView->rowAt(slot); row && row->activeInHierarchy())
                rows.push_back(row->getComponent<DynamicScrollViewItem_VLM>());
        return rows;
    }
    Scene_Game* game = nullptr;
};

TEST_F(PauseMenuTest, PagesOpenOneAtATimeAndASecondPressClosesThem) {
    Controller_UI_Pause& pause = openPause();
    EXPECT_TRUE(pause.Page_Pause->activeInHierarchy());
    EXPECT_EQ(pause.TitleTop_txt->text, "Pause");

    pause.Show_Howto();
    frames(1);
    EXPECT_TRUE(pause.Page_Howto->activeInHierarchy());
    pause.Show_Settings();
    frames(1);
    EXPECT_FALSE(pause.Page_Howto->activeSelf()) << "settings close how-to";
    EXPECT_TRUE(pause.Page_Settings->activeInHierarchy());
    pause.Show_Settings();
    frames(1);
    EXPECT_FALSE(pause.Page_Settings->activeSelf());
    EXPECT_FALSE(pause.Page_Howto->activeSelf());
    EXPECT_FALSE(pause.Page_Credit->activeSelf()) << "no page left open";
    ASSERT_NE(lastEvent("Show_Settings"), nullptr);
    // The event carries the state after the press. The second press closed the settings, so the
    // last event says false.
    EXPECT_EQ(lastEvent("Show_Settings")->params.at("isSettingsOn"), kit::AnalyticsValue(false));

    pause.Show_Credit();
    frames(1);
    EXPECT_TRUE(pause.Page_Credit->activeInHierarchy());
    // A page left open is still open at the next pause.
    game->SetPause();
    frames(1);
    game->SetPause();
    frames(1);
    EXPECT_TRUE(pause.Page_Credit->activeInHierarchy());
    // How-to, settings twice and credit make four. Closing and reopening the menu adds none.
    EXPECT_EQ(plays("se13"), 4) << "one tap sound per page press";

    const Manager_Mission& missions = *Manager_Mission::Instance();
    EXPECT_TRUE(missions.CheckDoneMission("0016")) << "the how-to mission";
    EXPECT_TRUE(missions.CheckDoneMission("0017")) << "the settings mission";
}

// The game screen's pictures and texts that the pause card cuts in two: their piece beside the
// card would peek out, dimmed, as if it belonged to the menu.
std::vector<std::string> cutByTheCard(engine::Engine& engine, const Controller_UI_Pause& pause) {
    // Boxes are compared in screen coordinates, so elements under different parents can be
    // measured against the card.
    const engine::UiBox card = engine::UiSystem::screenBox(*pause.Page_Pause->getComponent<engine::UiRect>());
    std::vector<std::string> cut;
    // A std::function because the lambda calls itself for the children, which a plain auto lambda
    // cannot do by its own name.
    const std::function<void(const engine::GameObject&)> visit = [&](const engine::GameObject& go) {
        for (const engine::Transform* child : go.transform().children()) {
            const engine::GameObject& c = child->gameObject();
            // A switched-off object hides everything below it, so its whole branch is skipped.
            if (!c.activeSelf()) continue;
            const engine::UiRect* rect = c.getComponent<engine::UiRect>();
            // Only objects that draw a picture or text count. Bare rectangles are not measured,
            // but their children still are.
            if (rect && (c.getComponent<engine::UiImage>() || c.getComponent<engine::UiText>())) {
                const engine::UiBox box = engine::UiSystem::screenBox(*rect);
                // Edges that merely touch do not overlap, while an element flush with the card's
                // edge counts as inside. For a card from 100 to 500 across, 450 to 550 is cut, 500
                // to 550 is clear and 100 to 200 is covered, given that the heights fit.
                const bool overlaps =
                    glm::all(glm::lessThan(box.min, card.max)) && glm::all(glm::lessThan(card.min, box.max));
                const bool inside =
                    glm::all(glm::greaterThanEqual(box.min, card.min)) && glm::all(glm::lessThanEqual(box.max, card.max));
                if (overlaps && !inside) cut.push_back(c.name());
            }
            visit(c);
        }
    };
    // The walk starts below Canvas_Game, so the canvas object itself is never measured.
    visit(*engine.activeScene()->find("Canvas_Game"));
    return cut;
}

TEST_F(PauseMenuTest, TheCardHidesWhatItCoversWholeOnFootAndInALesson) {
    Controller_UI_Pause& pause = openPause();
    EXPECT_EQ(cutByTheCard(engine(), pause), std::vector<std::string>{}) << "on foot";
    // The menu is closed for the booking and opened again, so the second check sees the screen
    // with the lesson's own elements on it.
    game->SetPause();
    frames(1);
    bookLesson(*game);
    ASSERT_TRUE(game->isLesson);
    game->SetPause();
    frames(1);
    ASSERT_TRUE(pause.Page_Pause->activeInHierarchy());
    EXPECT_EQ(cutByTheCard(engine(), pause), std::vector<std::string>{}) << "with the lesson timer";
}

TEST_F(PauseMenuTest, ListsShowEveryRowOfTheCataloguesInTheLanguageWithDoneMarks) {
    for (const char* language : {"English", "Japanese"}) {
        SCOPED_TRACE(language);
        Controller_UI_Pause& pause = openPause(language);
        const bool japanese = std::string(language) == "Japanese";
        // One mission and one lesson are marked before ShowTop(), so the status line can count the
        // lesson and both lists have a done row beside rows still to do.
        Manager_Mission::Instance()->SetDoneMission("0003");
        Manager_Lesson::Instance()->SetDoneLesson("001");
        pause.ShowTop();
        EXPECT_EQ(pause.LessonStatus_Txt->text, japanese ? "教習: 1 / 20 (獲得済/総数)" : "Lessons: 1 / 20 (Done/Total)");

        // List 0 holds the lessons and is the one shown at first, and list 1 holds the missions.
        for (int list : {0, 1}) {
            pause.SwitchList(list);
            const kit::StringGrid& table =
                list == 0 ? Manager_Lesson::Instance()->LessonList : Manager_Mission::Instance()->MissionList;
            // Fatal on a mismatch, since the rows below are looked up in the table by the list's
            // index.
            ASSERT_EQ(pause.ScrollView->itemCount(), static_cast<int>(table.size()));
            // Walk the list by whole screens and compare every row on the way.
            for (int first = 0; first < pause.ScrollView->itemCount(); first += pause.ScrollView->visibleRowCount()) {
                pause.ScrollView->scrollTo(first);
                const std::vector<DynamicScrollViewItem_VLM*> rows = visibleRows(pause);
                ASSERT_FALSE(rows.empty());
                for (std::size_t slot = 0; slot < rows.size(); ++slot) {
                    // Taken from where the list really stands, not from the row asked for. With 20
                    // rows and 8 on screen, asking for 16 may leave 12 at the top, and slot 0 is
                    // then row 12.
                    const int index = pause.ScrollView->firstIndex() + static_cast<int>(slot);
                    const auto& row = table[static_cast<std::size_t>(index)];
                    SCOPED_TRACE(row[ProgressTable::ID]);
                    EXPECT_EQ(rows[slot]->title->text,
                              DynamicScrollViewItem_VLM::OneLine(row[japanese ? ProgressTable::NameJa : ProgressTable::NameEn]));
                    EXPECT_EQ(rows[slot]->reward->text, "+" + row[ProgressTable::Reward]);
                    // Anything other than the not-done mark counts as done, so the test does not
                    // depend on what is written in the column.
                    const bool done = row[ProgressTable::Done] != ProgressTable::kNotDone;
                    const engine::UiSprite& mark = list == 0 ? (done ? rows[slot]->pOrange_1 : rows[slot]->pOrange_0)
                                                             : (done ? rows[slot]->pSkyBlue_1 : rows[slot]->pSkyBlue_0);
                    EXPECT_EQ(rows[slot]->CheckBox->sprite(), mark);
                    // The stripe follows the row's place in the list, not its slot on screen, so a
                    // row keeps its colour while the list scrolls.
                    EXPECT_EQ(rows[slot]->background->color, rows[slot]->colors[static_cast<std::size_t>(index % 2)]);
                }
            }
        }
        // Without this the stripe check above would also pass if both colours were the same.
        EXPECT_NE(visibleRows(pause)[0]->colors[0], visibleRows(pause)[0]->colors[1]) << "rows alternate";
    }
}

TEST_F(PauseMenuTest, RowNamesAreOneLine) {
    // A line break and the spaces around it become one space, so "floor \n by" turns into "floor
    // by". The Japanese name gets a space where it had none, and spaces at the ends are dropped.
    EXPECT_EQ(DynamicScrollViewItem_VLM::OneLine("Go up to the 2nd floor \n by stairs"), "Go up to the 2nd floor by stairs");
    EXPECT_EQ(DynamicScrollViewItem_VLM::OneLine("階段で\n2階に上がる"), "階段で 2階に上がる");
    EXPECT_EQ(DynamicScrollViewItem_VLM::OneLine(" plain "), "plain");
}

TEST_F(PauseMenuTest, TheShownTabDoesNothingAndTheOtherSwapsListAndColour) {
    Controller_UI_Pause& pause = openPause();
    // Later counts are compared with this one, so sounds from opening the menu do not matter.
    const int taps = plays("se13");
    pause.SwitchList(0);
    EXPECT_EQ(plays("se13"), taps) << "the tab already shown plays no sound";
    // Scrolled away from the top first, or the check for row 0 after the switch would prove
    // nothing.
    pause.ScrollView->scrollTo(5);
    pause.SwitchList(1);
    EXPECT_EQ(plays("se13"), taps + 1);
    EXPECT_EQ(pause.ListNum, 1);
    EXPECT_EQ(pause.ScrollView->itemCount(), 34);
    EXPECT_EQ(pause.ScrollView->firstIndex(), 0) << "a new list starts at its top";
    EXPECT_EQ(pause.BackGround_List->color, glm::vec4(0.4f, 0.8f, 1.0f, 1.0f));
    // The list shown survives closing and opening the menu.
    game->SetPause();
    frames(1);
    game->SetPause();
    frames(1);
    // 34 is the length of the mission list, so the reopened menu did not fall back to the lessons.
    EXPECT_EQ(pause.ScrollView->itemCount(), 34);
}

TEST_F(PauseMenuTest, QualitySwitchFollowsTheStoredLevel) {
    struct Case {
        int stored;
        bool ticked; // shown when the menu opens
        int afterPress;
    };
    // Only a stored 2 shows an empty box. A press turns 3 into 2 and anything else into 3, so a
    // stored 7 opens ticked, becomes 3 and stays ticked.
    for (const Case c : {Case{2, false, 3}, Case{3, true, 2}, Case{7, true, 3}, Case{0, true, 3}}) {
        SCOPED_TRACE(c.stored);
        Controller_UI_Pause& pause = openPause();
        engine().prefs().setInt("QualityLv", c.stored);
        // The level was changed behind the open menu's back, so ShowTop() is called to read it
        // again.
        pause.ShowTop();
        EXPECT_EQ(pause.Img_QualityLv->sprite(), c.ticked ? pause.sCheckBox_1 : pause.sCheckBox_0);
        pause.On_Setting_Quality();
        EXPECT_EQ(engine().app().qualityLevel(), c.afterPress) << "applied to the engine at once";
        EXPECT_EQ(pause.Img_QualityLv->sprite(), c.afterPress == 3 ? pause.sCheckBox_1 : pause.sCheckBox_0);
        EXPECT_EQ(lastEvent("Setting_QualityLv")->params.at("QualityLv"), kit::AnalyticsValue(c.afterPress));
        boot(); // the stored value is on disk, not only in memory
        EXPECT_EQ(engine().prefs().getInt("QualityLv"), c.afterPress);
    }
}

TEST_F(PauseMenuTest, HintsOffHidesTheShownHintAtOnceAndIsStored) {
    Controller_UI_Pause& pause = openPause();
    Controller_UI_ToolTip& tip = *Controller_UI_ToolTip::Instance();
    // A hint must be showing, or its disappearance after the press could not be seen.
    ASSERT_TRUE(tip.ToolTip->activeSelf());
    pause.On_Setting_TipsDisplay();
    EXPECT_FALSE(tip.ToolTip->activeSelf());
    EXPECT_EQ(pause.Img_TipsDisplay->sprite(), pause.sCheckBox_0);
    EXPECT_EQ(game->TipsDisplay, 0);
    pause.On_Setting_TipsDisplay();
    EXPECT_TRUE(tip.ToolTip->activeSelf());
    // The third press leaves hints off again, so the 0 read after the new boot is the player's
    // choice and not the state the game started with.
    pause.On_Setting_TipsDisplay();
    boot();
    EXPECT_EQ(engine().prefs().getInt("TipsDisplay"), 0);
}

TEST_F(PauseMenuTest, ControlModeOnFootMovesOnlyTheRadioAndTheStoredValue) {
    Controller_UI_Pause& pause = openPause();
    // Remembered before the modes are tried, so the last check can show that none of them moved
    // the wheel on foot.
    const bool wheelShown = game->UI_CF2_WheelHandle->activeSelf();
    for (const DriveModeInfo& info : DriveModes()) {
        // The number kept in the preferences, which is separate from the mode value that
        // identifies the entry.
        const int mode = info.stored();
        SCOPED_TRACE(mode);
        pause.On_Setting_DriveContrllerMode(mode);
        EXPECT_EQ(game->ControlDriveMode, mode);
        EXPECT_EQ(engine().prefs().getInt("ControlDriveMode"), mode);
        // Goes through the whole set of radios, so a former choice that stayed marked would fail
        // too.
        for (const DriveModeInfo& other : DriveModes())
            EXPECT_EQ(pause.RadioImageOf(other.stored())->sprite(),
                      other.mode == info.mode ? pause.sRadioBtn_1 : pause.sRadioBtn_0);
        EXPECT_EQ(lastEvent("Setting_HandleMode")->params.at("ControlDriveMode"), kit::AnalyticsValue(mode));
    }
    EXPECT_EQ(game->UI_CF2_WheelHandle->activeSelf(), wheelShown) << "on foot the controls stay as they are";
    EXPECT_EQ(pause.RadioImageOf(9), pause.Img_Vpad) << "a value the game never writes marks the pad";
}

// The how-to's driving section names the controls the chosen layout shows: the big buttons'
// own captions in that layout, the pad's letters in every other, as the setting changes.
TEST_F(PauseMenuTest, TheHowToNamesTheDrivingControlsOfTheChosenLayoutInBothLanguages) {
    // The device stays Japanese throughout. The loop changes the language by the debug setting, 0
    // for Japanese and 1 for English.
    Controller_UI_Pause& pause = openPause("Japanese");
    pause.Show_Howto();
    frames(1);
    const engine::UiText& driving =
        *engine().activeScene()->find("Howto_2")->findChild("Body")->getComponent<engine::UiText>();
    struct Language {
        int debugLanguage;
        const char* padWords;
        const char* bigWords;
        const char* getOut; // with its key, as on foot
    };
    for (const Language& l : {Language{0, "[B]（W）アクセル", "[アクセル]（W）で進む", "[Y]（E キー）で車から降ります"},
                              Language{1, "[B] (W) accelerates", "[GO] (W) drives", "[Y] (E) gets you out"}}) {
        engine().prefs().setInt("Settings_Debug_Language", l.debugLanguage);
        // The text objects already on screen are refilled, so the section can be read in the new
        // language without a restart.
        pause.RefillTexts();
        for (const DriveModeInfo& info : DriveModes()) {
            SCOPED_TRACE(std::to_string(info.stored()) + " " + l.padWords);
            pause.On_Setting_DriveContrllerMode(info.stored());
            // This flag of the layout decides which wording is due: the big buttons' captions when
            // it is set, the pad's letters otherwise.
            const bool big = info.plainButtons;
            EXPECT_EQ(driving.text.find(l.bigWords) != std::string::npos, big) << driving.text;
            EXPECT_EQ(driving.text.find(l.padWords) != std::string::npos, !big) << driving.text;
            // Each wording is checked for presence and absence, because a text naming both sets of
            // controls would pass a search for one. [A] stands for the pad letters outside the
            // quoted phrase.
            EXPECT_EQ(driving.text.find("[A]") == std::string::npos, big) << driving.text;
            EXPECT_NE(driving.text.find(l.getOut), std::string::npos) << driving.text;
        }
    }
    // Kept over the next pause.
    pause.On_Setting_DriveContrllerMode(4);
    game->SetPause();
    frames(1);
    game->SetPause();
    frames(1);
    // The loop ended in English, so the caption is looked for in English even though the device is
    // Japanese.
    EXPECT_NE(driving.text.find("[BRAKE REVERSE] (S)"), std::string::npos) << driving.text;
}

TEST_F(PauseMenuTest, DebugSwitchShowsPanelStateLineAndFrameCounter) {
    Controller_UI_Pause& pause = openPause();
    EXPECT_FALSE(pause.UI_Debugs->activeSelf()) << "hidden outside debug mode, with its +5000 gift";
    pause.setDebugMode();
    EXPECT_TRUE(Manager_Game::Instance()->isDebug);
    EXPECT_TRUE(pause.UI_Debugs->activeInHierarchy());
    EXPECT_TRUE(game->FPS_CNT->activeSelf());
    EXPECT_EQ(plays("se4"), 1);
    const std::string line = pause.Debug_Txt->text;
    // The line is split after its last colon: the fixed part is compared as text and the lesson
    // time as a number, so the way the decimals are printed does not matter.
    EXPECT_EQ(line.substr(0, line.rfind(':') + 1), "medal:5000, isDriving:False, Language(1:Eng,0:Jpn)0\n"
                                                  "Mem:isLesson:False / ES3:isLesson:False\nLessonTime:");
    EXPECT_NEAR(std::stof(line.substr(line.rfind(':') + 1)), game->LessonTime, 1e-3f);
    EXPECT_EQ(lastEvent("SetDebugMode_Pause")->params.at("isDebugOn"), kit::AnalyticsValue(true));
    // The debug strip's canyon button moves the consecutive canyon's start to its debug point and back.
    engine::UiButton* canyon = engine().activeScene()->find("Btn_Debug_CstCanyon")->getComponent<engine::UiButton>();
    ASSERT_NE(canyon, nullptr);
    // Clicked through the button component, so the link from the built scene's button to the
    // driving manager is tested as well.
    canyon->click();
    EXPECT_TRUE(Manager_Driving::Instance()->isDebugCstCanyon);
    canyon->click();
    EXPECT_FALSE(Manager_Driving::Instance()->isDebugCstCanyon);

    pause.setDebugMode();
    EXPECT_FALSE(Manager_Game::Instance()->isDebug);
    EXPECT_FALSE(game->FPS_CNT->activeSelf());
    // The panel is looked at after the menu has been closed and reopened, so it must stay hidden
    // on a fresh opening.
    game->SetPause();
    frames(1);
    game->SetPause();
    frames(1);
    EXPECT_FALSE(pause.UI_Debugs->activeSelf());
}

TEST_F(PauseMenuTest, EscapeClosesThePageOnTopThenResumesPlay) {
    Controller_UI_Pause& pause = openPause();
    pause.Show_Settings();
    // Held for one frame and released for the next, so a second call counts as a new press and not
    // as the same key still held down.
    auto escape = [&] {
        engine().input().setKey(engine::Key::Escape, true);
        frames(1);
        engine().input().setKey(engine::Key::Escape, false);
        frames(1);
    };
    escape();
    EXPECT_FALSE(pause.Page_Settings->activeSelf()) << "the page closes first";
    EXPECT_TRUE(Manager_Game::Instance()->isPause);
    escape();
    EXPECT_FALSE(Manager_Game::Instance()->isPause) << "then the menu closes and play goes on";
    EXPECT_FALSE(game->UI_Pause->activeSelf());
}

// ---- outside links ----

TEST_F(PauseMenuTest, ShareEscapesEverythingButUnreservedCharacters) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Escaping works on UTF-8 bytes: 無 is three bytes and becomes %E7%84%A1. A percent sign is
    // escaped like the rest, so text that is already encoded is encoded once more.
    for (const Case c : {Case{"AZaz09-_.~", "AZaz09-_.~"}, Case{" ", "%20"}, Case{"\n", "%0A"}, Case{"#", "%23"},
                         Case{"[FREE]", "%5BFREE%5D"}, Case{"!", "%21"}, Case{"a/b?c=d&e", "a%2Fb%3Fc%3Dd%26e"},
                         Case{"無", "%E7%84%A1"}, Case{"%", "%25"}, Case{"", ""}}) {
        EXPECT_EQ(Btn_Twitter::EscapeURIData(c.in), c.out) << c.in;
    }
    // An address without a query gets "?text=", one that already has a query gets "&text=", and
    // the post can then be put straight after it.
    EXPECT_EQ(Btn_Twitter::ShareScheme("https://x.example/share"), "https://x.example/share?text=");
    EXPECT_EQ(Btn_Twitter::ShareScheme("https://x.example/intent?via=v"), "https://x.example/intent?via=v&text=");
}

TEST_F(PauseMenuTest, ShareUsesTheDeviceLanguageOpensTheEncodedPostAndCopiesIt) {
    // The addresses are set before the game starts, so the buttons find them from the first frame
    // on.
    build.shareUrl = "https://share.example/post";
    build.storePageUrl = "https://store.example/velmora";
    Controller_UI_Pause& pause = openPause("Japanese");
    std::vector<std::string> clipboard;
    // Replaces the system clipboard with a list. Returning true reports the copy as done.
    engine().app().setClipboardWriter([&](const std::string& text) {
        clipboard.push_back(text);
        return true;
    });
    // The English override changes the screens, not the post.
    engine().prefs().setInt("Settings_Debug_Language", 1);
    pause.RefillTexts();
    // Confirms that the screens have switched to English, so a Japanese post below can only come
    // from the device's language.
    EXPECT_EQ(pause.TitleTop_txt->text, "Pause");

    engine::GameObject* share = engine().activeScene()->find("Btn_Twitter");
    ASSERT_NE(share, nullptr);
    Btn_Twitter& button = *share->getComponent<Btn_Twitter>();
    button.OnPress();
    frames(1);
    const std::string post = "[無料]Velmora\n#Velmora\n\nダウンロード:\nhttps://store.example/velmora";
    ASSERT_EQ(openedUrls.size(), 1u);
    EXPECT_EQ(openedUrls[0], "https://share.example/post?text=" + Btn_Twitter::EscapeURIData(post));
    // The search starts at "text=" to judge the post alone. A raw # would end the query there and
    // cut off the rest of the post.
    EXPECT_EQ(openedUrls[0].find_first_of(" \n#[]", openedUrls[0].find("text=")), std::string::npos);
    // The clipboard gets the readable post, not the escaped form used in the address.
    EXPECT_EQ(clipboard, std::vector<std::string>{post});
    EXPECT_TRUE(button.Notice->activeSelf()) << "the player is told the text is on the clipboard";
    EXPECT_TRUE(drawnOver(*button.Notice).empty()) << "...and reads all of it: nothing of the page covers it";
    EXPECT_EQ(plays("se8"), 1);
    const kit::AnalyticsEvent* event = lastEvent("Btn_Twitter");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->params.at("Language"), kit::AnalyticsValue(std::string("Japanese")));
    EXPECT_EQ(event->params.at("screen"), kit::AnalyticsValue(1));
    // Five frames past the notice's length. The menu holds the time scale at 0, so the notice
    // cannot be counting game time.
    frames(static_cast<int>(Btn_Twitter::kNoticeS * 60) + 5);
    EXPECT_FALSE(button.Notice->activeSelf()) << "the notice goes away while the game stays paused";
}

TEST_F(PauseMenuTest, ChannelPaysItsMissionOnceAndOpensEveryTime) {
    build.channelUrl = "https://videos.example/velmora";
    openPause();
    Btn_Youtube& channel = *engine().activeScene()->find("Btn_Youtube")->getComponent<Btn_Youtube>();
    channel.OnPress();
    // Read after the first press, when the mission has been paid, so the second press has to leave
    // this balance untouched.
    const int medals = store().load<std::int32_t>("medal", SaveData::Settings(SaveFile::Mny)).value_or(-1);
    EXPECT_TRUE(Manager_Mission::Instance()->CheckDoneMission("0014"));
    channel.OnPress();
    EXPECT_EQ(store().load<std::int32_t>("medal", SaveData::Settings(SaveFile::Mny)).value_or(-1), medals)
        << "no second payment";
    // Payment and opening are separate: the second press pays nothing but opens the address again.
    EXPECT_EQ(openedUrls, (std::vector<std::string>{build.channelUrl, build.channelUrl}));
    EXPECT_EQ(events->count("Btn_Youtube"), 2);
    EXPECT_FALSE(engine().activeScene()->find("Btn_Star")->activeSelf()) << "the review button hides itself";
}

TEST_F(PauseMenuTest, OnlyWebLinksReachTheBrowser) {
    openPause();
    // Other schemes, a space or a line break inside the address, and an empty address must be
    // refused, and none may be handed on.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x.example", "https://a b.example",
                            "http://x.example/\nrm", ""})
        EXPECT_FALSE(engine().app().openUrl(url)) << url;
    EXPECT_TRUE(openedUrls.empty());
    // Shows that the check does not simply refuse everything. It comes after the empty-list check
    // because an accepted address may be recorded there.
    EXPECT_TRUE(engine().app().openUrl("https://ok.example/page?q=1"));
}

} // namespace
} // namespace Velmora
