// The reception terminal and screen: opening on walking in, stepping through the car classes,
// paying for a lesson, the refusals (too few medals, no balance) and the already-booked page.
#include "game_fixture.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/audio_ads/Controller_AdMob.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/driving/Controller_Terminal_Reception.h"
#include "game/driving/Controller_UI_Reception.h"
#include "game/driving/Manager_Driving.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_ToolTip.h"
#include "game/world/Manager_Mission.h"
#include "kit/rig/player_rig.h"

namespace Velmora {
namespace {

class ReceptionTest : public testing::GameFixture {
  protected:
    // A fresh install each time: cases of one table must not see each other's booking.
    Scene_Game& enterGame(const std::string& language = "English") {
        // The data is deleted after the boot and before the scene is entered, so the game scene
        // starts from an empty store. The tests also expect sound and event counts to start again
        // with each call, as loops over cases check for exact totals.
        boot(language);
        deleteAllData();
        return enterGameScene();
    }
    Controller_UI_Reception& screen() { return *Controller_UI_Reception::Instance(); }
    engine::GameObject& body() { return *Scene_Game::Instance()->Player; }
    void teleport(glm::vec3 feetWS) {
        body().getComponent<kit::PlayerRig>()->teleport(feetWS, 0.0f);
        frames(3);
    }
    // Takes x and z from the trigger but the height from the player, so a teleport there does not
    // lift or sink the player to the trigger's own height.
    glm::vec3 terminalFeet() {
        const glm::vec3 t = engine().activeScene()->find("Reception_Trigger")->transform().position();
        return {t.x, body().transform().position().y, t.z};
    }
    void walkIn() { teleport(terminalFeet()); }
    // Six units along -z puts the player outside the trigger, so the next walkIn counts as a new
    // entry.
    void walkOut() { teleport(terminalFeet() + glm::vec3(0, 0, -6)); }
    // Opens the screen the way the terminal does, without walking there.
    void open() {
        Controller_Terminal_Reception::Instance()->DoOpen();
        frames(1);
    }
    // The balance has to be stored as a 32-bit integer, since it is read back as that type; a
    // value of another type is treated as no balance.
    void setMedal(int medal) { store().save("medal", static_cast<std::int32_t>(medal), mny()); }
    // Returns an optional so that a missing balance can be told from a balance of 0.
    std::optional<std::int32_t> medal() { return store().load<std::int32_t>("medal", mny()); }
    bool isOpen() { return Scene_Game::Instance()->UI_Reception->activeSelf(); }
    kit::SaveSettings mny() { return SaveData::Settings(SaveFile::Mny); }
};

TEST_F(ReceptionTest, WalkingInOpensTheScreenOnceAndOnlyAgainAfterWalkingOut) {
    Scene_Game& game = enterGame();
    // Starts from a place known to be outside, so that the step onto the trigger is a real entry
    // wherever the scene put the player.
    walkOut();
    ASSERT_FALSE(isOpen());
    walkIn();
    ASSERT_TRUE(isOpen());
    EXPECT_EQ(plays("se5"), 1);
    EXPECT_TRUE(Manager_Game::Instance()->isPause);
    // Game time stands still while the screen is open, and closing must set the scale back to 1,
    // or the game would stay frozen behind a closed screen.
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 0.0f);
    EXPECT_EQ(events->count("Show_Reception"), 1);
    EXPECT_TRUE(ads->isBannerVisible() || Controller_AdMob::Instance()->IsBannerShown());

    screen().DoCancel();
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(Manager_Game::Instance()->isPause);
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
    EXPECT_FALSE(Controller_AdMob::Instance()->IsBannerShown());
    EXPECT_EQ(plays("se3"), 1);
    EXPECT_EQ(events->count("Reception_Close"), 1);
    EXPECT_TRUE(Manager_Mission::Instance()->CheckDoneMission("0001")) << "first close completes the mission";
    EXPECT_FALSE(game.isLesson);

    // Closing does not move the player, who is still on the trigger. Only leaving and entering
    // again may open the screen, otherwise it would reopen each time it was closed.
    frames(30); // still standing at the desk
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(plays("se5"), 1);
    walkOut();
    walkIn();
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(plays("se5"), 2);
}

// The selection starts at class 0 in a fresh game and each press to the right adds one, so
// rightPresses equals carNum here.
struct BookingCase {
    int carNum;
    int rightPresses;
    bool hintsOn;
};

TEST_F(ReceptionTest, BookingWithExactlyThePriceStartsALessonInThatClassCar) {
    const BookingCase cases[] = {{0, 0, true}, {1, 1, true}, {2, 2, false}};
    const char* const carNames[] = {"LessonCar_Entry", "LessonCar_Medium", "LessonCar_Sports"};
    for (const BookingCase& c : cases) {
        SCOPED_TRACE("class " + std::to_string(c.carNum));
        // Each case needs its own game, because a lesson booked by the case before would bring up
        // the already-booked page instead.
        Scene_Game& game = enterGame();
        game.TipsDisplay = c.hintsOn ? 1 : 0;
        Manager_Mission::Instance()->SetDoneMission(
            "0001"); // its reward is paid now, not into the balance below
        // The balance is set to exactly the price, the lowest that may pass. For the entry class
        // that is 3000 - 3000 = 0, so a check that asked for more than the price would fail here.
        const int price = screen().PriceOf(c.carNum);
        setMedal(price);
        open();
        for (int i = 0; i < c.rightPresses; ++i)
            screen().DoRightButton();
        ASSERT_EQ(screen().curCarNum, c.carNum);
        EXPECT_TRUE(screen().Accept_Btn->interactable);
        // Cleared so that the events found below come from the payment and not from opening the
        // screen.
        events->clear();

        screen().DoAccept();
        EXPECT_EQ(medal(), 0);
        EXPECT_EQ(plays("se11"), 1);
        EXPECT_EQ(plays("se2"), 0);
        EXPECT_TRUE(game.isLesson);
        EXPECT_FLOAT_EQ(game.LessonTime, 1800.0f);
        EXPECT_TRUE(engine().activeScene()->find(carNames[c.carNum])->activeSelf());
        EXPECT_EQ(Manager_Driving::Instance()->CheckCarNum(), c.carNum);
        // Accepting also carries the player to the lesson's start. The 0.5 allows for settling on
        // the ground there.
        EXPECT_LT(glm::distance(body().transform().position(), game.Pos_StartLesson->transform().position()),
                  0.5f);
        const Controller_UI_ToolTip& tips = *Controller_UI_ToolTip::Instance();
        EXPECT_EQ(tips.ToolTip->activeSelf(), c.hintsOn);
        if (c.hintsOn) {
            EXPECT_EQ(tips.ToolTip_txt->text, "Ride the training car. Press[Y] near by the car");
        }
        const kit::AnalyticsEvent* start = events->find("Lesson_Start");
        ASSERT_NE(start, nullptr);
        // The event reports the balance left after paying, not the one before.
        EXPECT_EQ(start->params.at("medal"), kit::AnalyticsValue(0));
        EXPECT_EQ(start->params.at("CarNum"), kit::AnalyticsValue(c.carNum));
        EXPECT_EQ(start->params.at("UI"), kit::AnalyticsValue(std::string("UI_Reception")));
        EXPECT_EQ(start->params.at("Type"), kit::AnalyticsValue(std::string("Button")));
        EXPECT_EQ(events->count("Reception_JumpToPark"), 1);
        EXPECT_EQ(plays("se3"), 0) << "the jump after paying is silent";
        EXPECT_FALSE(isOpen());
        EXPECT_FALSE(Manager_Game::Instance()->isPause);
        EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
        EXPECT_FALSE(Controller_AdMob::Instance()->IsBannerShown());
        EXPECT_TRUE(Manager_Mission::Instance()->CheckDoneMission("0001"));
    }
}

TEST_F(ReceptionTest, OneMedalShortIsRefusedAndACheaperClassIsOfferedAgain) {
    Scene_Game& game = enterGame();
    // One medal less than the sports class costs, yet plenty for the entry class at 3000, so the
    // same balance gives a refusal first and an offer later.
    setMedal(9999);
    open();
    screen().DoLeftButton(); // entry wraps to sports
    ASSERT_EQ(screen().curCarNum, 2);
    EXPECT_FALSE(screen().Accept_Btn->interactable);

    screen().Accept_Btn->interactable = true; // a press that slips through is checked again
    screen().DoAccept();
    EXPECT_EQ(plays("se2"), 1);
    EXPECT_FALSE(screen().Accept_Btn->interactable);
    // A refusal must leave the balance untouched, start no lesson and keep the screen open, so
    // that the player can pick another class.
    EXPECT_EQ(medal(), 9999);
    EXPECT_FALSE(game.isLesson);
    EXPECT_EQ(events->count("Lesson_Start"), 0);
    EXPECT_TRUE(isOpen());

    // The refusal switched the button off. Stepping to another class checks the price afresh and
    // must switch it on again.
    screen().DoRightButton(); // sports wraps to entry
    EXPECT_EQ(screen().curCarNum, 0);
    EXPECT_TRUE(screen().Accept_Btn->interactable);
}

TEST_F(ReceptionTest, TheArrowsStepThroughTheClassesAndWrapAtBothEnds) {
    struct Step {
        bool right;
        int carNum;
        const char* className;
    };
    // Three presses to the left go 0, 2, 1, 0 and three to the right go 0, 1, 2, 0. Each direction
    // wraps once, and the second half starts from entry because the first half ends there.
    const Step steps[] = {{false, 2, "Sports class"}, {false, 1, "Medium class"}, {false, 0, "Entry class"},
                          {true, 1, "Medium class"},  {true, 2, "Sports class"},  {true, 0, "Entry class"}};
    enterGame();
    setMedal(4000);
    open();
    int se9 = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.className);
        if (s.right)
            screen().DoRightButton();
        else
            screen().DoLeftButton();
        // The expected count grows by one for each press, so a silent press or a doubled sound
        // fails at the step that caused it.
        EXPECT_EQ(plays("se9"), ++se9);
        EXPECT_EQ(screen().curCarNum, s.carNum);
        EXPECT_NE(screen().Explain_Reception->text.find(s.className), std::string::npos);
        EXPECT_EQ(screen().CarImage->sprite(), screen().CarSprite[static_cast<std::size_t>(s.carNum)]);
        EXPECT_EQ(screen().Accept_Btn->interactable, s.carNum == 0) << "4000 medals buy only the entry class";
    }
}

TEST_F(ReceptionTest, TheChosenClassSurvivesClosingAndReopening) {
    enterGame();
    open();
    screen().DoRightButton();
    screen().DoCancel();
    // Opening again must fill in the page for the kept class; the text is checked as well as the
    // number, since a page reset to entry could still leave the number at 1.
    open();
    EXPECT_EQ(screen().curCarNum, 1);
    EXPECT_NE(screen().Explain_Reception->text.find("Medium class"), std::string::npos);
}

TEST_F(ReceptionTest, AMissingOrUnreadableBalanceDisablesBookingWithTheBrokenMedalLabel) {
    struct Case {
        const char* language;
        const char* label;
        bool wrongType; // "medal" present but not a number: as unusable as missing
    };
    const Case cases[] = {{"English", "Broken Medal", false},
                          {"Japanese", "メダルが壊れている", false},
                          {"English", "Broken Medal", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.wrongType ? " wrong type" : " missing"));
        // The scene starts with a sound balance, which is spoiled just before the screen opens, so
        // it is the screen's own check that meets the problem.
        Scene_Game& game = enterGame(c.language);
        // One case stores text under the same key, which looks like a number but cannot be read as
        // one; the others remove the whole file that holds the balance.
        if (c.wrongType)
            store().save("medal", std::string("5000"), mny());
        else
            store().deleteFile(SaveFile::Mny);
        open();
        EXPECT_FALSE(screen().Accept_Btn->interactable);
        EXPECT_EQ(screen().Accept_Reception->text, c.label);
        // Each check of the balance reports the problem once: opening makes it 1, and the press on
        // accept further down makes it 2.
        EXPECT_EQ(events->count("Err_MedalBroken"), 1);

        // The button is switched on by hand to get past the first barrier and reach the check
        // inside DoAccept.
        screen().Accept_Btn->interactable = true;
        screen().DoAccept();
        EXPECT_EQ(plays("se2"), 1);
        EXPECT_FALSE(screen().Accept_Btn->interactable);
        EXPECT_EQ(events->count("Err_MedalBroken"), 2);
        EXPECT_FALSE(game.isLesson);
        EXPECT_EQ(events->count("Lesson_Start"), 0);
        // Neither path may repair the store: the text must still read back as text, and the
        // missing key must stay missing rather than become a 0.
        if (c.wrongType) {
            EXPECT_EQ(store().load<std::string>("medal", mny()), "5000") << "left as found";
        } else {
            EXPECT_FALSE(store().keyExists("medal", mny())) << "no balance is invented";
        }
    }
}

TEST_F(ReceptionTest, ABookedLessonShowsOnlyTheJumpOffer) {
    struct Case {
        const char* language;
        const char* title;
        float titleSize;
        const char* explain;
        const char* close;
        const char* jump;
    };
    const Case cases[] = {
        {"English", "Reception of Lesson", 26.0f,
         "Already done your reception.\nPlease go to the lesson entrance.", "Close", "To entrance"},
        {"Japanese", "教習 受付", 32.0f, "すでに教習の受付は完了しています。\n教習車に乗ってください。",
         "閉じる", "教習場へ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Scene_Game& game = enterGame(c.language);
        open();
        screen().DoAccept(); // 5000 medals buy the entry class
        ASSERT_TRUE(game.isLesson);
        // Paying 3000 out of 5000 leaves 2000. Setting 1000 gives the last check a known figure,
        // still below the entry price.
        setMedal(1000);
        // Booking moved the player to the lesson's start, so it is brought back in front of the
        // desk and then onto the trigger for a new entry.
        walkOut();
        walkIn();
        ASSERT_TRUE(isOpen());
        Controller_UI_Reception& r = screen();
        EXPECT_FALSE(r.Page_Reception->activeSelf());
        EXPECT_TRUE(r.Page_DoneReception->activeSelf());
        EXPECT_EQ(r.Title_Reception->text, c.title);
        EXPECT_FLOAT_EQ(r.Title_Reception->fontSize, c.titleSize);
        EXPECT_EQ(r.Explain_DoneReception->text, c.explain);
        EXPECT_EQ(r.Accept_DoneReception->text, c.close);
        EXPECT_EQ(r.JumpToPark_DoneReception->text, c.jump);
        EXPECT_FALSE(r.Accept_Btn->interactable)
            << "the hidden check still runs: 1000 left, entry costs 3000";

        r.JumpToPark(true);
        // The jump made while booking was silent, so the single sound counted here belongs to this
        // call.
        EXPECT_EQ(plays("se3"), 1);
        // The events were not cleared after booking: the first jump came from DoAccept and the
        // second from this call.
        EXPECT_EQ(events->count("Reception_JumpToPark"), 2);
        EXPECT_LT(glm::distance(body().transform().position(), game.Pos_StartLesson->transform().position()),
                  0.5f);
        EXPECT_FALSE(isOpen());
        EXPECT_FALSE(Manager_Game::Instance()->isPause);
        EXPECT_EQ(medal(), 1000) << "nothing more is paid";
    }
}

TEST_F(ReceptionTest, TheCompletedCoursesLineShowsOnlyAtLicenceLevelOne) {
    enterGame();
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        // Set before opening, as the texts checked below are read right after the screen opens.
        Manager_Lesson::Instance()->LicenseLevel = level;
        open();
        // One comparison covers both directions: the line must be empty at levels 0 and 2 and must
        // have text at level 1.
        EXPECT_EQ(screen().ExplainSub_Reception->text.empty(), level != 1);
        EXPECT_EQ(screen().Accept_Reception->text, "Pay to Lesson");
        EXPECT_EQ(screen().Cancel_Reception->text, "Close");
        // Closed at the end of each pass so that the next level is seen by a newly opened screen.
        screen().DoCancel();
    }
}

} // namespace
} // namespace Velmora
