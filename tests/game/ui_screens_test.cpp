// The game scene's popups, hint line and lesson HUD, built by their content builders in a
// small scene with the hub and the catalogues, and animated by the real tween system.
#include "game_fixture.h"

#include <functional>

#include "content/game_ui/game_ui.h"
#include "content/ui_factory.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/ProgressTable.h"
#include "game/core/SaveData.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_Player.h"
#include "game/ui/Controller_UI_PopupAlert.h"
#include "game/ui/Controller_UI_PopupCenter.h"
#include "game/ui/Controller_UI_PopupUnder.h"
#include "game/ui/Controller_UI_ToolTip.h"
#include "game/world/Manager_Mission.h"
#include "kit/tween/tweens.h"

namespace Velmora {
namespace {

using testing::GameFixture;

// The builder lambda given to registerScene fills the pointers and screen structs below each time
// the scene is loaded. A test therefore takes its references after open(), and after a reload() it
// must fetch them again through popups, hud or tip, since the old ones belong to the scene that
// was replaced.
class UiScreens : public GameFixture {
  protected:
    // A game scene with only what these screens talk to.
    void open(const std::string& language = "English") {
        // Registering the scene builds nothing yet; the reload() at the end does. The tween system
        // goes in before that, so it is there when a popup first animates.
        boot(language);
        kit::Tweens::install(engine());
        engine().registerScene("UiTest", [this](engine::Scene& scene) {
            auto& sounds = scene.createObject("Manager_Sounds").addComponent<Manager_Sounds>();
            // Seventeen clips named after their index, se0 to se16, so a test can read the sound
            // number from the clip name: a screen that plays SE[13] leaves "se13" in the audio
            // record.
            for (int i = 0; i < 17; ++i)
                sounds.SE.push_back("se" + std::to_string(i));
            game = &scene.createObject("Scene_Game").addComponent<Scene_Game>();
            lessons = &scene.createObject("Manager_Lesson").addComponent<Manager_Lesson>();
            missions = &scene.createObject("Manager_Mission").addComponent<Manager_Mission>();
            engine::GameObject& hudCanvas = content::makeCanvas(scene, "Canvas_Hud");
            engine::GameObject& popupCanvas = content::makeCanvas(scene, "Canvas_Popups", 10);
            hud = content::buildPlayerHud(hudCanvas);
            tip = content::buildToolTip(hudCanvas);
            popups = content::buildPopups(popupCanvas);
        });
        reload();
    }
    // Loads the scene anew while saves, medals and recorded events live on outside it, which is
    // how tests check what a screen picks up at start. It returns void because ASSERT_TRUE can be
    // used only in such functions.
    void reload() {
        ASSERT_TRUE(engine().loadSceneNow("UiTest"));
        frames(1); // start
    }
    void language(const std::string& l) { engine().app().setSystemLanguage(l); }
    // Turns seconds into whole frames of 1/60 s. The added half rounds to the nearest frame: 0.85
    // s gives 51, even if the float product lands just under 51, where a plain cast would drop to
    // 50.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    static float alphaOf(engine::Component* c) {
        return c->gameObject().getComponent<engine::UiRect>()->alpha;
    }
    static float scaleOf(engine::GameObject* go) { return go->getComponent<engine::UiRect>()->scale.x; }

    Scene_Game* game = nullptr;
    Manager_Lesson* lessons = nullptr;
    Manager_Mission* missions = nullptr;
    content::PlayerHudScreen hud;
    content::ToolTipScreen tip;
    content::PopupScreens popups;
};

// ---- centre popup ------------------------------------------------------------------

TEST_F(UiScreens, PopupCenterTextsByTypeLanguageAndRun) {
    open();
    Controller_UI_PopupCenter& c = *popups.center;
    // The table crosses the type with language and run. "Goal" and the empty type match no text of
    // their own and end in the course-out text, which is thus the fallback for unknown types
    // rather than an error.
    const struct {
        const char* type;
        const char* lang;
        bool isLessonDone;
        const char* text;
    } cases[] = {
        {"Ready", "English", false, "Ready"},
        {"Ready", "Japanese", true, "Ready"},
        {"Start", "English", false, "Lesson Start"},
        {"Start", "English", true, "Challenge Start"},
        {"Start", "Japanese", false, "教習 開始"},
        {"Start", "Japanese", true, "挑戦 開始"},
        {"Clear", "English", false, "Clear !"},
        {"Clear", "English", true, "Clear !"},
        {"Clear", "Japanese", false, "教習 クリア!"},
        {"Clear", "Japanese", true, "挑戦 クリア!"},
        {"TimeOut", "English", true, "Time Out..."},
        {"TimeOut", "Japanese", false, "タイムアウト..."},
        {"CourseOut", "English", false, "Course Out..."},
        {"CourseOut", "Japanese", true, "コースアウト..."},
        {"Goal", "English", false, "Course Out..."},
        {"", "Japanese", false, "コースアウト..."},
        {"Clear", "French", true, "Clear !"}, // any language but Japanese reads English
    };
    for (const auto& k : cases) {
        // Switched without a reload, so the right text can appear only if Show reads the language
        // at each call. The picture, by contrast, depends on the run alone: mission picture for a
        // challenge, lesson picture otherwise, whatever the type.
        language(k.lang);
        c.Show(k.type, k.isLessonDone);
        EXPECT_EQ(c.Popup_txt->text, k.text) << k.type << " " << k.lang << " " << k.isLessonDone;
        EXPECT_EQ(c.Popup_Img->sprite(), k.isLessonDone ? c.pMission : c.pLesson) << k.type << " " << k.lang;
        EXPECT_EQ(c.rText, c.Popup_txt);
        EXPECT_TRUE(c.Popup->activeSelf());
    }
}

TEST_F(UiScreens, PopupCenterGrowsFadesAndHidesItselfAfterOnePointNineScaledSeconds) {
    open();
    Controller_UI_PopupCenter& c = *popups.center;
    EXPECT_FALSE(c.Popup->activeSelf()) << "hidden when the scene starts";
    c.Show("Start", false);
    EXPECT_FLOAT_EQ(c.fadeInSequence.durationS(), 1.0f);
    EXPECT_FLOAT_EQ(c.fadeOutSequence.durationS(), 0.9f);
    EXPECT_FLOAT_EQ(c.sequence.durationS(), 1.9f);
    seconds(1.0f);
    EXPECT_NEAR(scaleOf(c.Popup), 1.1f, 1e-3f);
    EXPECT_NEAR(alphaOf(c.Popup_Img), 0.8f, 0.02f);
    EXPECT_NEAR(alphaOf(c.Popup_txt), 1.0f, 1e-3f);

    // Frozen behind a full screen, the popup waits too.
    engine().time().setTimeScale(0.0f);
    seconds(5.0f);
    EXPECT_TRUE(c.Popup->activeSelf());
    engine().time().setTimeScale(1.0f);

    // Scaled time is now 1.0 + 0.85 = 1.85 s of 1.9 s, so the popup is almost gone but still
    // active. The next 0.1 s brings it to 1.95 s and past the close.
    seconds(0.85f);
    EXPECT_TRUE(c.Popup->activeSelf());
    EXPECT_LT(alphaOf(c.Popup_Img), 0.2f);
    seconds(0.1f);
    EXPECT_FALSE(c.Popup->activeSelf());
    // Closing puts the scale back to 1 and does not just take the panel out of sight; otherwise
    // the next Show would begin its growth from 1.1.
    EXPECT_FLOAT_EQ(scaleOf(c.Popup), 1.0f);
    EXPECT_FLOAT_EQ(alphaOf(c.Popup_Img), 0.0f);
    EXPECT_FLOAT_EQ(alphaOf(c.Popup_txt), 0.0f);
}

TEST_F(UiScreens, PopupCenterNewShowReplacesTheRunningOneAndOnlyItsCloseRuns) {
    open();
    Controller_UI_PopupCenter& c = *popups.center;
    c.Show("Start", false);
    seconds(1.5f);
    const float alphaBefore = alphaOf(c.Popup_Img);
    c.Show("Clear", true);
    EXPECT_EQ(c.Popup_txt->text, "Clear !");
    EXPECT_EQ(c.Popup_Img->sprite(), c.pMission);
    frames(1);
    EXPECT_NEAR(scaleOf(c.Popup), 1.1f, 1e-3f) << "grows on from where the old one stopped";
    EXPECT_GE(alphaOf(c.Popup_Img), alphaBefore) << "fades in from the current alpha";
    // The first show would have closed at 1.9 s; this is about 2.1 s after it began. If its close
    // were still armed, the new popup would vanish here in mid-play.
    seconds(0.6f); // past the first show's end
    EXPECT_TRUE(c.Popup->activeSelf()) << "the replaced animation's close never runs";
    seconds(1.35f);
    EXPECT_FALSE(c.Popup->activeSelf());
}

// ---- under popup -------------------------------------------------------------------

TEST_F(UiScreens, PopupUnderTextsForLessonsMissionsAndRepeatClears) {
    open();
    Controller_UI_PopupUnder& u = *popups.under;
    const struct {
        const char* lang;
        // A function rather than arguments, because the rows call two methods with different
        // parameters. The lambdas hold u by reference, so the table must not outlive it.
        std::function<void()> show;
        const char* text;
        bool lessonPicture;
    } cases[] = {
        {"English", [&] { u.Show("Lesson", "012"); },
         "Lesson [Go around the outside course] cleared.\nGot 4500medals!", true},
        {"Japanese", [&] { u.Show("Lesson", "012"); },
         "教習「外周を外回りで1周する」クリア\n4500メダル ゲット!", true},
        {"English", [&] { u.Show("Mission", "0007"); }, "Mission [Lesson Extended] cleared.\nGot 4500medals!",
         false},
        {"Japanese", [&] { u.Show("Mission", "0007"); },
         "ミッション「教習を延長した」クリア\n4500メダル ゲット!", false},
        {"English", [&] { u.ShowDoneLesson("013", 8000); },
         " [Pass the super crank course] re-cleared.\n8000medals!", false},
        {"Japanese", [&] { u.ShowDoneLesson("020", 15000); },
         "「ダブルループを通過」再クリア\n15000メダル ゲット!", false},
    };
    for (const auto& k : cases) {
        language(k.lang);
        k.show();
        EXPECT_EQ(u.Popup_txt->text, k.text);
        EXPECT_EQ(u.Popup_Img->sprite(), k.lessonPicture ? u.pLesson : u.pMission) << k.text;
        EXPECT_TRUE(u.IsAnimating());
        // Closes at once instead of waiting out the animation. Without it the next row's
        // announcement would queue behind this one and its text would not be on the panel yet.
        u.Close();
        EXPECT_FALSE(u.Popup->activeSelf());
    }
}

TEST_F(UiScreens, PopupUnderUnknownIdAnnouncesNothing) {
    open();
    engine::ScopedLogCapture log;
    popups.under->Show("Lesson", "099");
    popups.under->ShowDoneLesson("012", 100); // a lesson without a repeat reward
    EXPECT_FALSE(popups.under->Popup->activeSelf());
    EXPECT_EQ(popups.under->PendingCount(), 0u);
    // One log line for each refused call. Lesson 012 does exist, as the previous test shows, but
    // ShowDoneLesson looks for a repeat reward and finds none; neither call may leave anything in
    // the queue.
    EXPECT_EQ(log.sink.count("Controller_UI_PopupUnder:"), 2);
}

// Announcements made close together are all seen, in order, on one panel, and none starts
// more than about two seconds after the moment it was made.
TEST_F(UiScreens, PopupUnderShowsEveryAnnouncementInOrderAndNoneLate) {
    const std::vector<std::vector<float>> patterns = {
        {0.0f, 1.0f},                         // the second waits for the first to make way
        {0.0f, 0.0f, 0.0f},                   // a burst
        {0.0f, 0.6f, 1.2f, 1.8f, 2.4f, 3.0f}, // a steady stream
        std::vector<float>(11, 0.5f),         // eleven at once
    };
    for (const std::vector<float>& madeAt : patterns) {
        SCOPED_TRACE(madeAt.size());
        // Opened again for each pattern, so no queue or half-played animation carries over from
        // the one before; u is taken after it because the scene's objects are new.
        open();
        Controller_UI_PopupUnder& u = *popups.under;
        std::vector<float> startedAt(madeAt.size(), -1.0f);
        std::vector<std::string> names;
        // The brackets are part of the search text, so a mission whose name is contained in
        // another's is not found by mistake. It matches the English form, the language open() uses
        // by default.
        for (std::size_t i = 0; i < madeAt.size(); ++i)
            names.push_back("[" + missions->MissionList[i][ProgressTable::NameEn] + "]");
        std::size_t made = 0;
        int closes = 0;
        bool wasVisible = false;
        // Twenty seconds is ample: the latest pattern ends at 3 s, and a wait of about two seconds
        // plus a full 4.5 s play brings the last close to under 10 s.
        for (int frame = 0; frame < 20 * 60; ++frame) {
            const float t = static_cast<float>(frame) / 60.0f;
            // A while loop, since several announcements can be due in one frame; the burst is made
            // entirely in frame 0.
            while (made < madeAt.size() && t >= madeAt[made]) {
                u.Show("Mission", missions->MissionList[made][ProgressTable::ID]);
                ++made;
            }
            // Looked at before the frame advances, so an announcement made on an idle panel counts
            // as started at the very time it was made, with a wait of 0.
            const bool visible = u.Popup->activeSelf();
            for (std::size_t i = 0; i < names.size(); ++i)
                if (visible && startedAt[i] < 0 && u.Popup_txt->text.find(names[i]) != std::string::npos)
                    startedAt[i] = t;
            // Adds 1 on the frame where the panel goes from visible to hidden. Going from one
            // announcement to the next must not do so, which is why the total is expected to be 1.
            closes += wasVisible && !visible;
            wasVisible = visible;
            frames(1);
        }
        for (std::size_t i = 0; i < madeAt.size(); ++i) {
            ASSERT_GE(startedAt[i], 0.0f) << names[i] << " was never shown";
            EXPECT_LE(startedAt[i] - madeAt[i], Controller_UI_PopupUnder::kMaxWaitS + 0.05f) << names[i];
            if (i > 0) {
                EXPECT_GT(startedAt[i], startedAt[i - 1]) << "in the order they were made";
            }
        }
        EXPECT_EQ(closes, 1) << "one panel: it closes once, after the last";
        EXPECT_FALSE(u.IsAnimating());
        EXPECT_FLOAT_EQ(alphaOf(u.Popup_txt), 0.0f);
    }
}

TEST_F(UiScreens, PopupUnderAloneOrLastPlaysInFull) {
    open();
    Controller_UI_PopupUnder& u = *popups.under;
    // Goes through the managers instead of calling Show, so this also covers that a mission or
    // lesson set as done reaches the popup by itself.
    missions->SetDoneMission("0007");
    EXPECT_FLOAT_EQ(u.sequence.durationS(), 4.5f);
    seconds(1.0f);
    lessons->SetDoneLesson("012");
    seconds(2.0f);
    EXPECT_NE(u.Popup_txt->text.find("Go around the outside course"), std::string::npos) << "made way in time";
    // Checked at 7.3 s and again at 7.6 s. Visible at the first and hidden at the second means a
    // 4.5 s play that began between 2.8 s and 3.1 s, so the last announcement was neither
    // shortened nor prolonged.
    seconds(4.3f);
    EXPECT_TRUE(u.Popup->activeSelf()) << "the last one, with nobody waiting, plays its full 4.5 s";
    seconds(0.3f);
    EXPECT_FALSE(u.Popup->activeSelf());
}

// The label fades on the same curve as its picture (which stops at 0.8), in and out.
TEST_F(UiScreens, PopupTextAndPanelFadeTogether) {
    open();
    for (const bool under : {false, true}) {
        SCOPED_TRACE(under ? "under" : "centre");
        engine::Component* picture = under ? static_cast<engine::Component*>(popups.under->Popup_Img)
                                           : static_cast<engine::Component*>(popups.center->Popup_Img);
        engine::Component* text = under ? static_cast<engine::Component*>(popups.under->Popup_txt)
                                        : static_cast<engine::Component*>(popups.center->Popup_txt);
        if (under) {
            popups.under->Show("Mission", "0007");
        } else {
            popups.center->Show("Start", false);
        }
        for (int frame = 0; frame < 5 * 60; ++frame) {
            frames(1);
            // Full text alpha 1.0 pairs with 0.8 on the picture, and 0.5 with 0.4. ASSERT stops at
            // the first bad frame instead of reporting up to three hundred.
            ASSERT_NEAR(alphaOf(text) * 0.8f, alphaOf(picture), 0.02f) << "frame " << frame;
        }
    }
}

// ---- alert popup -------------------------------------------------------------------

TEST_F(UiScreens, PopupAlertAsksInTheLanguageAndCancelOnlyCloses) {
    open("Japanese");
    Controller_UI_PopupAlert& a = *popups.alert;
    EXPECT_FALSE(a.Popup_GoHome->activeSelf());
    a.Show_GoHome();
    EXPECT_TRUE(a.Popup_GoHome->activeSelf());
    EXPECT_EQ(a.Popup_GoHome_txt->text, "本当にスタート地点へジャンプしますか？");
    EXPECT_EQ(a.Accept_txt->text, "はい");
    EXPECT_EQ(a.Cancel_txt->text, "いいえ");
    ASSERT_FALSE(audio().played().empty());
    EXPECT_EQ(audio().played().back().clip, "se13");

    engine::GameObject* cancel = a.Popup_GoHome->findChild("Btn_Cancel");
    ASSERT_NE(cancel, nullptr);
    // Clicks the real button found by name, so the wiring made by the content builder is tested
    // along with the handler. Cancel must raise no reset event.
    cancel->getComponent<engine::UiButton>()->click();
    EXPECT_FALSE(a.Popup_GoHome->activeSelf());
    EXPECT_EQ(events->count("Reset_PlayerPos"), 0);

    language("English");
    a.Show_GoHome();
    EXPECT_EQ(a.Popup_GoHome_txt->text, "Are you sure to jump\nto the starting point?");
    EXPECT_EQ(a.Accept_txt->text, "Yes");
    EXPECT_EQ(a.Cancel_txt->text, "No");
}

TEST_F(UiScreens, PopupAlertAcceptPaysTheHomeMissionOnceAndAlwaysResets) {
    open();
    ASSERT_EQ(medal(), 5000);
    Controller_UI_PopupAlert& a = *popups.alert;
    EXPECT_FALSE(a.isMissionDone);
    a.Show_GoHome();
    a.Popup_GoHome->findChild("Btn_Accept")->getComponent<engine::UiButton>()->click();
    EXPECT_FALSE(a.Popup_GoHome->activeSelf());
    EXPECT_EQ(events->count("Reset_PlayerPos"), 1);
    EXPECT_EQ(medal(), 7000);
    EXPECT_EQ(popups.under->Popup_txt->text, "Mission [Using the home button] cleared.\nGot 2000medals!");
    // Called directly this time. The reset must happen on each acceptance, while the payment is
    // tied to the mission's first completion, so only the event count moves.
    a.Do_GoHome();
    EXPECT_EQ(medal(), 7000) << "the catalogue ignores a done mission";
    EXPECT_EQ(events->count("Reset_PlayerPos"), 2);

    // Next time the scene starts the popup knows the mission is done and does not ask again.
    reload();
    EXPECT_TRUE(popups.alert->isMissionDone);
    popups.alert->Do_GoHome();
    EXPECT_EQ(medal(), 7000);
    EXPECT_EQ(events->count("Reset_PlayerPos"), 3);
}

// ---- tooltip -----------------------------------------------------------------------

TEST_F(UiScreens, ToolTipRowsInBothLanguages) {
    open();
    Controller_UI_ToolTip& t = *tip.tooltip;
    ASSERT_EQ(t.ToolTipList.size(), 7u);
    for (const auto& row : t.ToolTipList)
        EXPECT_EQ(row.at(3), "中国語");
    // Only the shown text of row 001 loses the jump; the table entry still has it. Rows 000 and
    // 005 keep theirs on screen, so the cut applies to that row and not to every text with [X] in
    // it.
    EXPECT_EQ(t.ToolTipList[1][2], "[X] Jump, [Y] Get out, [A] Break/Reverse, [B]throttle") << "the table keeps its row";
    const struct {
        const char* id;
        const char* en;
        const char* ja;
    } cases[] = {
        {"000", "[X] Jump, [Y] Ride, [A] Talk", "[X] ジャンプ, [Y] 乗る, [A] 話す"},
        // Shown only at the wheel, which has no X button: the jump is left out.
        {"001", "[Y] Get out, [A] Break/Reverse, [B]throttle", "[Y] 降りる, [A] ブレーキ/バック, [B]アクセル"},
        {"005", "Go to the reception to ride the training car.[X] Jump, [A] Talk",
         "教習車に乗るには受付をしてください。[X] ジャンプ, [A] 話す"},
        {"006", "Ride the training car. Press[Y] near by the car",
         "教習車に乗ってください。車の近くで[Y]を押す。"},
    };
    for (const auto& k : cases) {
        language("English");
        t.Show(k.id);
        EXPECT_EQ(t.ToolTip_txt->text, k.en);
        language("Japanese"); // read anew on every show
        t.Show(k.id);
        EXPECT_EQ(t.ToolTip_txt->text, k.ja);
    }
}

TEST_F(UiScreens, ToolTipBeyondTheTableShowsThePanelWithTheOldText) {
    open();
    Controller_UI_ToolTip& t = *tip.tooltip;
    t.Show("002");
    t.ToolTip->setActive(false);
    // The seven rows end at 006, so 007 is the first number past the table. Show brings up the
    // panel but leaves the label at the text of 002.
    t.Show("007");
    EXPECT_TRUE(t.ToolTip->activeSelf());
    EXPECT_EQ(t.ToolTip_txt->text, "Reception is required.");
    t.Show("004");
    EXPECT_EQ(t.ToolTip_txt->text, "Not enough medals.");
}

TEST_F(UiScreens, ToolTipHintsOffHidesAndKeepsTheTextUntilSwitchedBackOn) {
    open();
    Controller_UI_ToolTip& t = *tip.tooltip;
    t.Show("001");
    ASSERT_TRUE(t.ToolTip->activeSelf());
    const std::string shown = t.ToolTip_txt->text;

    game->TipsDisplay = 0;
    t.Show("002");
    EXPECT_FALSE(t.ToolTip->activeSelf());
    EXPECT_EQ(t.ToolTip_txt->text, shown);
    t.Show("003");
    EXPECT_FALSE(t.ToolTip->activeSelf());
    t.SetDisplay();
    EXPECT_FALSE(t.ToolTip->activeSelf());

    game->TipsDisplay = 2; // anything but 0 is on
    t.SetDisplay();
    EXPECT_TRUE(t.ToolTip->activeSelf());
    // Still the text of 001: hints requested while the display was off are dropped, not kept for
    // later.
    EXPECT_EQ(t.ToolTip_txt->text, shown);
    t.Close();
    EXPECT_TRUE(t.ToolTip->activeSelf()) << "Close leaves the hint alone";
}

// ---- player HUD --------------------------------------------------------------------

TEST_F(UiScreens, PlayerHudCourseTimerLookByRun) {
    open();
    Controller_UI_Player& h = *hud.hud;
    ASSERT_NE(h.Img_CourseTimer_Bk, nullptr);
    EXPECT_EQ(h.Img_CourseTimer_Bk, h.CourseTimer->getComponent<engine::UiImage>());
    const glm::vec4 orange{1.0f, 0.6f, 0.0f, 1.0f}, blue{0.0f, 0.5882f, 1.0f, 1.0f};
    const struct {
        bool status, isLessonDone, isTimer;
        glm::vec4 color;
        float iconX;
    } cases[] = {
        {true, false, true, orange, 66.0f}, // first timed run
        {true, true, true, blue, 66.0f},    // challenge run of a passed course
        {true, false, false, orange, 3.0f}, // untimed course
        {false, true, false, blue, 3.0f},   // the look is set while hiding too
    };
    // The three flags act separately: status on the panel's visibility, isLessonDone on the
    // colour, isTimer on the time text and the icon's x, which is 66 beside the time and 3 without
    // it.
    for (const auto& k : cases) {
        h.DisplayCourseTimer(k.status, k.isLessonDone, k.isTimer);
        EXPECT_EQ(h.CourseTimer->activeSelf(), k.status);
        EXPECT_EQ(h.Img_CourseTimer_Bk->color, k.color);
        EXPECT_EQ(h.CourseTime_Txt->enabled(), k.isTimer);
        EXPECT_FLOAT_EQ(h.Img_CourseIcon->gameObject().getComponent<engine::UiRect>()->anchoredPosition.x,
                        k.iconX);
    }
}

TEST_F(UiScreens, PlayerHudTimersAtStartFollowTheBookedLesson) {
    open();
    EXPECT_FALSE(hud.hud->LessonTimer->activeSelf());
    EXPECT_FALSE(hud.hud->CourseTimer->activeSelf());

    // Written before the reload, because the HUD decides on the lesson timer when the scene
    // starts. The flag and the lesson time go to two different save files.
    store().save("isLesson", true, SaveData::Settings(SaveFile::Ply));
    store().save("LessonTime", 600.0f, SaveData::Settings(SaveFile::Tim));
    reload();
    EXPECT_TRUE(hud.hud->LessonTimer->activeSelf()) << "a restart during a lesson shows the timer at once";
    EXPECT_FALSE(hud.hud->CourseTimer->activeSelf());
    hud.hud->DisplayLessonTimer(false);
    EXPECT_FALSE(hud.hud->LessonTimer->activeSelf());
}

TEST_F(UiScreens, PlayerHudPauseButtonAndCourseIcons) {
    open();
    Controller_UI_Player& h = *hud.hud;
    h.EnableBtns(false);
    EXPECT_FALSE(hud.Btn_Pause->interactable);
    h.EnableBtns(true);
    EXPECT_TRUE(hud.Btn_Pause->interactable);

    ASSERT_EQ(h.Icons.size(), static_cast<std::size_t>(content::kCourseIconCount));
    h.SetCourseIcon(3);
    EXPECT_EQ(h.Img_CourseIcon->sprite(), h.Icons[3]);
    EXPECT_TRUE(engine().textures().has(h.Icons[3].texture));
    engine::ScopedLogCapture log;
    h.SetCourseIcon(8);
    EXPECT_EQ(h.Img_CourseIcon->sprite(), h.Icons[3]) << "an unknown number keeps the icon";
    EXPECT_TRUE(log.sink.contains("no course icon 8"));
}

} // namespace
} // namespace Velmora
