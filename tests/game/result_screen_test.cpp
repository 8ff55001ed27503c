// The screen that closes a lesson: paying for more time (and the refusals), the choices on
// the result and abort panels as the game scene sees them, and the texts by language.
#include "game_fixture.h"

#include <optional>

#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/core/ProgressTable.h"
#include "game/core/SaveData.h"
#include "game/driving/Controller_UI_Result_Lesson.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_PopupUnder.h"
#include "game/world/Manager_Mission.h"

namespace Velmora {
namespace {

// The references handed out by these helpers belong to the running scene. A test that loops over
// cases has to fetch them again after each stop().
class ResultScreenTest : public testing::GameFixture {
  protected:
    Scene_Game& enterGame(const std::string& language = "English") {
        boot(language);
        enterGameScene();
        // Past the first lesson, whose milestone pays medals of its own.
        Manager_Lesson::Instance()->SetDoneLesson("004");
        return *Scene_Game::Instance();
    }
    // The seconds go straight onto the lesson clock: one second is there to run out, 1800 to
    // outlast the test's frames. The reception is opened first and given a frame before the lesson
    // starts.
    void book(Scene_Game& game, float seconds) {
        game.SetReception(true);
        frames(1);
        game.Start_CarLesson(seconds);
    }
    // Books a one-second lesson and lets it run out, which opens the result panel.
    void runOut(Scene_Game& game) {
        // The 70 frames must add up to more than the one second booked, or the panel would still
        // be closed when a test looks at it.
        book(game, 1.0f);
        frames(70);
    }
    kit::SaveSettings mny() { return SaveData::Settings(SaveFile::Mny); }
    // Empty when no balance is stored, which the tests tell apart from a balance of zero.
    std::optional<std::int32_t> medal() { return store().load<std::int32_t>("medal", mny()); }
    Controller_UI_Result_Lesson& screen() { return *Controller_UI_Result_Lesson::Instance(); }
    // The reception sends the same event name for its own screen.
    int resultEvents(const std::string& name) {
        int n = 0;
        // An event counts only if it has a "UI" parameter and that parameter is "UI_Result". The
        // presence check comes before at(), so events without the parameter are passed over.
        for (const auto& e : events->events())
            n += e.name == name && e.params.count("UI") &&
                 e.params.at("UI") == kit::AnalyticsValue(std::string("UI_Result"));
        return n;
    }
    // The "Lesson Extended" mission pays its own reward the first time.
    int extendMissionReward() {
        // The reward is looked up in the mission list by the row number of "0007", so the expected
        // balances below follow the table if its amount changes.
        const Manager_Mission& m = *Manager_Mission::Instance();
        return ProgressTable::RewardOf(m.MissionList, m.FindMissionNum("0007"));
    }
};

TEST_F(ResultScreenTest, ExtendPaysWhenTheBalanceCoversItAndRefusesOtherwise) {
    struct Case {
        std::optional<std::int32_t> balance; // nullopt: no "medal" in the mny file
        bool pays;
        const char* extendLabel;
    };
    // The price is 1000, so a balance of exactly 1000 still pays and 999 is the first that does
    // not. With no balance the label changes as well, while 999 keeps the ordinary one.
    const Case cases[] = {{1000, true, "Extend"},
                          {5000, true, "Extend"},
                          {999, false, "Extend"},
                          {std::nullopt, false, "Broken Medal"}};
    for (const Case& c : cases) {
        const std::string what = c.balance ? std::to_string(*c.balance) : "no medal";
        // The game is entered before the balance is set or removed, because a first run creates a
        // balance of its own that would otherwise replace the case's.
        Scene_Game& game = enterGame();
        if (c.balance)
            store().save("medal", *c.balance, mny());
        else
            store().deleteFile(SaveFile::Mny);
        // The lesson ends only after the balance is in place, since the button and its label are
        // checked as the panel opens with them.
        runOut(game);
        Controller_UI_Result_Lesson& r = screen();
        ASSERT_TRUE(r.UI_Result->activeSelf()) << what;
        EXPECT_EQ(r.Extend_Btn->interactable, c.pays) << what;
        EXPECT_EQ(r.Extend_Txt->text, c.extendLabel) << what;
        EXPECT_EQ(resultEvents("Err_MedalBroken"), c.balance ? 0 : 1) << what;

        // The banner may already have been hidden on the way here, so only a rise over this count
        // shows that extending hid it.
        const int hidesBefore = ads->count("hideBanner");
        const int missionReward = extendMissionReward();
        r.DoExtend(); // a press that gets past the disabled button
        if (c.pays) {
            // The price goes out and the first extension's mission reward comes in: from 5000 that
            // leaves 4000 plus the reward, in the store and in the medal text alike.
            EXPECT_EQ(medal(), *c.balance - 1000 + missionReward) << what;
            EXPECT_FLOAT_EQ(game.LessonTime, 600.0f) << what;
            EXPECT_TRUE(game.isLesson) << what;
            EXPECT_EQ(game.medal_txt->text, std::to_string(*c.balance - 1000 + missionReward)) << what;
            EXPECT_EQ(plays("se11"), 1) << what;
            EXPECT_GT(ads->count("hideBanner"), hidesBefore) << what;
            EXPECT_TRUE(Manager_Mission::Instance()->CheckDoneMission("0007")) << what;
            EXPECT_FALSE(r.UI_Result->activeSelf()) << what;
            const kit::AnalyticsEvent* e = events->find("Lesson_Extend");
            ASSERT_NE(e, nullptr) << what;
            // The event carries the balance after the price but without the mission reward, so for
            // 5000 it says 4000 even though more is stored by now.
            EXPECT_EQ(e->params.at("medal"), kit::AnalyticsValue(*c.balance - 1000)) << what;
            EXPECT_EQ(e->params.at("UI"), kit::AnalyticsValue(std::string("UI_ResultLesson")));
            EXPECT_EQ(e->params.at("Type"), kit::AnalyticsValue(std::string("Button")));
        } else {
            EXPECT_EQ(plays("se2"), 1) << what;
            EXPECT_EQ(plays("se11"), 0) << what;
            // For the case without a balance this compares empty with empty, so the refusal must
            // not create one either.
            EXPECT_EQ(medal(), c.balance) << what << ": nothing is paid";
            EXPECT_LE(game.LessonTime, 0.0f) << what;
            EXPECT_TRUE(r.UI_Result->activeSelf()) << what;
            EXPECT_EQ(events->count("Lesson_Extend"), 0) << what;
            EXPECT_FALSE(Manager_Mission::Instance()->CheckDoneMission("0007")) << what;
        }
        // Each case needs a fresh save folder: with "0007" already done, the next paying case
        // would get no reward and its sum would be wrong. The game is stopped before its folder is
        // taken away.
        stop();
        std::filesystem::remove_all(dir());
        std::filesystem::create_directories(dir());
    }
}

TEST_F(ResultScreenTest, ExtendingTwiceCostsTwoThousandAndRestartsTheClockEachTime) {
    Scene_Game& game = enterGame();
    // 2500 covers both payments even without the reward: 1500 is left after the first and 500
    // after the second, plus the reward paid once.
    store().save("medal", std::int32_t{2500}, mny());
    const int missionReward = extendMissionReward(); // paid on the first extension only
    runOut(game);
    screen().DoExtend();
    // Some time has to pass so that the clock stands below 600. Otherwise the check after the
    // second extension could not tell a restarted clock from one left alone.
    frames(120);
    EXPECT_LT(game.LessonTime, 600.0f);
    game.Finish_CarLesson(); // the clock's end, early
    EXPECT_TRUE(screen().Extend_Btn->interactable);
    screen().DoExtend();
    EXPECT_FLOAT_EQ(game.LessonTime, 600.0f);
    EXPECT_EQ(medal(), 500 + missionReward);
    EXPECT_EQ(plays("se11"), 2);
}

// The buttons are clicked in the scene instead of calling the screen's methods, so this also
// covers the link from each button to its action.
TEST_F(ResultScreenTest, EachButtonEndsOrContinuesTheLessonThroughTheGameScene) {
    struct Case {
        const char* button;
        bool onAbortPanel;
        const char* sound;
        const char* sceneEvent; // sent by the game scene step the choice reaches
        bool lessonGoesOn;
    };
    const Case cases[] = {{"Btn_Finish", false, "se3", "Lesson_Result_Done", false},
                          {"Btn_Abort", true, "se3", "Lesson_Abort_Done", false},
                          {"Btn_Resume", true, "se5", "Lesson_Abort_Resume", true}};
    for (const Case& c : cases) {
        Scene_Game& game = enterGame();
        store().save("medal", std::int32_t{3000}, mny());
        Controller_UI_Result_Lesson& r = screen();
        if (c.onAbortPanel) {
            // The abort panel is opened over a lesson that still has time left, which Btn_Resume
            // needs in order to have something to go on with.
            book(game, 1800.0f);
            frames(5);
            game.Show_Abort();
            ASSERT_TRUE(r.UI_Abort->activeSelf()) << c.button;
        } else {
            runOut(game);
        }
        // Taken just before the click, with no frame run until the comparison below, so resuming
        // must leave the clock exactly as it was.
        const float timeLeft = game.LessonTime;
        engine::GameObject* button = game.UI_ResultLesson->findChild(c.button);
        ASSERT_NE(button, nullptr) << c.button;
        button->getComponent<engine::UiButton>()->click();

        EXPECT_EQ(plays(c.sound), 1) << c.button;
        EXPECT_EQ(events->count(c.sceneEvent), 1) << c.button;
        EXPECT_EQ(game.isLesson, c.lessonGoesOn) << c.button;
        // The stored flag has to agree with the one in memory, as the next start reads the
        // lesson's state from the save.
        EXPECT_EQ(store().load<bool>("isLesson", SaveData::Settings(SaveFile::Ply)), c.lessonGoesOn)
            << c.button;
        EXPECT_FALSE(r.UI_Result->activeSelf()) << c.button;
        EXPECT_FALSE(r.UI_Abort->activeSelf()) << c.button;
        // Both panels and the object that holds them must be off, whichever of the two was open.
        EXPECT_FALSE(game.UI_ResultLesson->activeSelf()) << c.button;
        EXPECT_EQ(medal(), 3000) << c.button << ": no medals taken or given back";
        if (c.lessonGoesOn) {
            EXPECT_FLOAT_EQ(game.LessonTime, timeLeft) << c.button;
        }
        stop();
        std::filesystem::remove_all(dir());
        std::filesystem::create_directories(dir());
    }
}

TEST_F(ResultScreenTest, PanelTextsFollowTheLanguageAndTheLicenceLevel) {
    struct Case {
        const char* language;
        int licenceLevel;
        const char* abortTitle;
        const char* abortSub;
        // The size before scaling: 16 here is expected as 16 times kFontScale on the text.
        float abortSubSize; // for a 1280×720 screen; 0: left as it was
        const char* licenceTitle;
        float licenceSize;
    };
    // Only level 1 brings the line about all courses being complete. Levels 0 and 2 leave it empty
    // and its font size untouched, while the licence texts do not depend on the level.
    const Case cases[] = {
        {"Japanese", 1, "教習 中断",
         "※教習コースは全てクリアしています。コースによっては、引き続き挑戦モードでメダルを貯めることができま"
         "す。",
         16, "教習所内の教習 完了", 28},
        {"Japanese", 0, "教習 中断", "", 0, "教習所内の教習 完了", 28},
        {"English", 1, "Abort Lesson",
         "All lesson courses are complete. Depending on the course, you can still get medals in challenge "
         "mode.",
         14, "Lesson in the driving school completed", 24},
        {"English", 2, "Abort Lesson", "", 0, "Lesson in the driving school completed", 24},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.language) + " level " + std::to_string(c.licenceLevel);
        enterGame(c.language);
        // The level is set on the running manager before ShowAbort, which picks the line under the
        // title by it.
        Manager_Lesson::Instance()->LicenseLevel = c.licenceLevel;
        Controller_UI_Result_Lesson& r = screen();
        // Read before the panel is shown, as the expected size for the cases that set none.
        const float subSizeBefore = r.ExplainAbortSub_txt->fontSize;
        r.ShowAbort();
        EXPECT_TRUE(r.UI_Abort->activeSelf()) << what;
        EXPECT_EQ(r.TitleAbort_txt->text, c.abortTitle) << what;
        EXPECT_EQ(r.ExplainAbortSub_txt->text, c.abortSub) << what;
        constexpr float scale = Controller_UI_Result_Lesson::kFontScale;
        EXPECT_FLOAT_EQ(r.ExplainAbortSub_txt->fontSize, c.abortSubSize > 0 ? c.abortSubSize * scale : subSizeBefore)
            << what;

        r.ShowProvisionalLicense();
        EXPECT_TRUE(r.UI_PL->activeSelf()) << what;
        EXPECT_EQ(r.TitlePL_txt->text, c.licenceTitle) << what;
        EXPECT_FLOAT_EQ(r.ExplainPL_txt->fontSize, c.licenceSize * scale) << what;
        const bool ja = std::string(c.language) == "Japanese";
        EXPECT_EQ(r.ExplainPL_txt->text, ja ? "ただいま仮免を発行中です。\n路上教習ができるようになるまで、\n"
                                              "教習所でプレイしてお待ちください。"
                                            : "Now preparing for provisional license.\nUntil you can lesson "
                                              "on the road\nplay at the driving "
                                              "school and wait.")
            << what;
        stop();
        std::filesystem::remove_all(dir());
        std::filesystem::create_directories(dir());
    }
}

// The strings are compared to the character: the English text has a full-width exclamation mark
// and two spaces before the bracket. They also spell out the price and the ten minutes, so they
// must change along with those.
TEST_F(ResultScreenTest, TheResultPanelTextsAreExact) {
    for (const char* language : {"Japanese", "English"}) {
        const bool ja = std::string(language) == "Japanese";
        Scene_Game& game = enterGame(language);
        // No balance is stored here, because the one a first run creates is enough for the
        // ordinary label on the extend button.
        runOut(game);
        Controller_UI_Result_Lesson& r = screen();
        EXPECT_EQ(r.TitleResult_txt->text, ja ? "教習 終了" : "Lesson Finished");
        EXPECT_EQ(r.ExplainResult_txt->text,
                  ja ? "おつかれさまでした！\n延長しますか？（1000メダルで10分延長）"
                     : "Well done！\nExtend time?  [10min / 1000medal]");
        EXPECT_EQ(r.AcceptResult_Txt->text, ja ? "終了する" : "Finish");
        EXPECT_EQ(r.Extend_Txt->text, ja ? "延長する" : "Extend");
        stop();
        std::filesystem::remove_all(dir());
        std::filesystem::create_directories(dir());
    }
}

// A reward card caught mid-animation by a full screen stays out of sight behind it (its
// animation is frozen with the world) and plays on to its end once the screen closes.
TEST_F(ResultScreenTest, AHalfPlayedRewardCardHidesBehindAFullScreenAndPlaysOnAfterIt) {
    struct Case {
        const char* screen;
        bool allLessonsDone; // the time-up screen is then the licence
        std::function<void(Scene_Game&)> open;
        std::function<void(Scene_Game&)> close;
    };
    // The result and licence screens are both left through DoFinish, so the two cases share this
    // step.
    const auto result = [this](Scene_Game&) { screen().DoFinish(); };
    // Pause is opened and closed by the same call, which switches it over each time.
    const Case cases[] = {
        {"pause", false, [](Scene_Game& g) { g.SetPause(); }, [](Scene_Game& g) { g.SetPause(); }},
        {"abort", false, [](Scene_Game& g) { g.Show_Abort(); }, [this](Scene_Game&) { screen().DoResume(); }},
        {"result", false, [](Scene_Game& g) { g.Finish_CarLesson(); }, result},
        {"licence", true, [](Scene_Game& g) { g.Finish_CarLesson(); }, result},
    };
    for (const Case& c : cases) {
        Scene_Game& game = enterGame();
        Manager_Lesson& lessons = *Manager_Lesson::Instance();
        if (c.allLessonsDone) {
            // Marking a lesson done announces it with a card. Those cards must be gone before the
            // test's own card is shown, or it would have to wait behind them.
            for (const auto& row : lessons.LessonList) lessons.SetDoneLesson(row[ProgressTable::ID]);
            frames(900); // their own cards play out
        }
        book(game, 1800.0f);
        Controller_UI_PopupUnder& under = *Controller_UI_PopupUnder::Instance();
        under.Show("Lesson", "003");
        // Ten frames bring the card into view with most of its animation still ahead.
        frames(10);
        ASSERT_TRUE(isDrawn(under.Popup_Img->gameObject())) << c.screen;

        c.open(game);
        frames(2);
        // The licence panel may show in the licence case only, which proves that the end of the
        // lesson took the intended branch.
        EXPECT_EQ(screen().UI_PL->activeSelf(), c.allLessonsDone) << c.screen;
        EXPECT_FALSE(isDrawn(under.Popup_Img->gameObject())) << c.screen << ": the card shows behind the screen";
        // Being out of sight is not enough: the text must still be there and the animation
        // unfinished, so that the card was hidden and not dropped.
        EXPECT_FALSE(under.Popup_txt->text.empty()) << c.screen;
        EXPECT_TRUE(under.IsAnimating()) << c.screen << ": the announcement is kept";

        c.close(game);
        frames(2);
        // Whether an ad follows depends on the way the screen was closed, so this part runs only
        // when one is up. The card has to wait for it too.
        if (ads->isInterstitialShowing()) { // an ad after the lesson is a full screen too
            EXPECT_FALSE(isDrawn(under.Popup_Img->gameObject())) << c.screen;
            ads->simulateClose();
            frames(2);
        }
        EXPECT_TRUE(isDrawn(under.Popup_Img->gameObject())) << c.screen << ": the card comes back";
        // Kept so that a later card can be told from this one: the check passes if the popup is
        // gone or shows another text.
        const std::string message = under.Popup_txt->text;
        frames(300); // what was left of its 4.5 s
        // Closing a screen may announce a mission of its own, which follows this card.
        EXPECT_TRUE(!under.Popup->activeSelf() || under.Popup_txt->text != message) << c.screen << ": the card ends";
        stop();
        std::filesystem::remove_all(dir());
        std::filesystem::create_directories(dir());
    }
}

} // namespace
} // namespace Velmora
