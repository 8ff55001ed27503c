// The game scene's hub: what a fresh install and a resumed run look like, the clocks,
// the save cycle, pausing, the controls table, and the interstitial pacing at its start.
#include "game_fixture.h"

#include <algorithm>
#include <map>
#include <regex>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_text.h"
#include "game/audio_ads/Controller_AdMob.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_PopupUnder.h"
#include "game/ui/Controller_UI_ToolTip.h"
#include "game/world/Manager_Mission.h"

namespace Velmora {
namespace {

// Each test calls boot() first, since the engine and services don't exist before it. Preferences
// and saves are seeded between boot() and enterGame(), because the game scene reads them while it
// loads.
class GameSceneTest : public testing::GameFixture {
protected:
    // Boot scene (managers, ads), a few frames for the ad to load, then the game scene.
    Scene_Game& enterGame(int framesAfter = 1) { return enterGameScene(framesAfter); }
    // Shorthand for the settings that pick the save file. A key has to be seeded with the settings
    // the game loads it with: isLesson goes with Ply, LessonTime with Tim.
    kit::SaveSettings ply() { return SaveData::Settings(SaveFile::Ply); }
    kit::SaveSettings tim() { return SaveData::Settings(SaveFile::Tim); }
};

// The log capture starts after boot() and before the scenes load, so it holds the medal line that
// entering the game logs. The start counter has no value on a fresh install and reads 1 after this
// entry.
TEST_F(GameSceneTest, FreshInstallGivesMedalsWalkingControlsModeOneAndCountsAStart) {
    boot();
    engine::ScopedLogCapture log;
    Scene_Game& game = enterGame();
    EXPECT_TRUE(log.sink.contains("medal:5000"));
    EXPECT_EQ(game.medal_txt->text, "5000");
    EXPECT_EQ(game.ControlDriveMode, 1);
    EXPECT_EQ(game.TipsDisplay, 1);
    EXPECT_FALSE(game.isLesson);
    EXPECT_EQ(engine().prefs().getInt("InterstitialCount"), 1);
    EXPECT_FALSE(game.UI_FirstBlinder->activeSelf()) << "no ad due: the cover lifts and the music starts";
    EXPECT_EQ(Manager_Sounds::Instance()->CurrentBGM(), "bgm0");
}

// Loads the two scenes by hand instead of through enterGame(): Manager_Game exists only once
// Scene_Init has run, and CharaID must be set before Scene_Game picks the player.
TEST_F(GameSceneTest, TheChosenCharacterIsThePlayerAndTheOtherIsHidden) {
    boot();
    engine().loadSceneNow("Scene_Init");
    Manager_Game::Instance()->CharaID = 1;
    engine().loadSceneNow("Scene_Game");
    Scene_Game& game = *Scene_Game::Instance();
    ASSERT_EQ(game.Players.size(), 2u);
    EXPECT_EQ(game.Player, game.Players[1]);
    EXPECT_TRUE(game.Players[1]->activeSelf());
    EXPECT_FALSE(game.Players[0]->activeSelf());
    // Hiding a character only deactivates it; its tag stays, so the tag alone doesn't tell which
    // character is being played.
    EXPECT_EQ(game.Players[0]->tag(), "Player");
}

TEST_F(GameSceneTest, ALessonResumesWithItsClockAtMostOneSaveCycleBehind) {
    boot();
    store().save("isLesson", true, ply());
    // This is 760.5 seconds. The extra half second keeps the label steady: after the one frame
    // enterGame() runs, the clock is at about 760.48, still inside 12:40.
    store().save("LessonTime", 12.0f * 60.0f + 40.0f + 0.5f, tim());
    Scene_Game& game = enterGame();
    EXPECT_TRUE(game.isLesson);
    EXPECT_EQ(game.LessonTime_Txt->text, "12:40");

    frames(60 * 5); // five seconds of play, then the process dies without a goodbye
    const float before = game.LessonTime;
    stop();
    boot();
    // Zero frames after the load, so the clock is read as it was restored, before a tick in the
    // game scene can lower it.
    Scene_Game& resumed = enterGame(0);
    // The clock counts down, so an older save holds more time. After 301 frames it stands near
    // 755.48, and the restored value must lie between that and about 757.58. Had nothing been
    // saved during play, 760.5 would come back, about 5 seconds too much, and fail.
    EXPECT_LE(resumed.LessonTime - before, 2.1f);
    EXPECT_GE(resumed.LessonTime, before);
}

TEST_F(GameSceneTest, PausingFreezesClocksAndTheSaveCycleAndResumingLetsThemGo) {
    boot();
    store().save("isLesson", true, ply());
    store().save("LessonTime", 600.0f, tim());
    Scene_Game& game = enterGame();
    // SetPause() is a toggle: this call opens the pause screen and the next one closes it.
    game.SetPause();
    EXPECT_TRUE(Manager_Game::Instance()->isPause);
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 0.0f);
    EXPECT_TRUE(ads->isBannerVisible() || Controller_AdMob::Instance()->IsBannerShown());
    const float frozen = game.LessonTime;
    const std::string label = game.LessonTime_Txt->text;
    // Ten seconds' worth of ticks. They still run while paused, but with a time scale of 0 they
    // must take nothing off the clock.
    frames(600);
    EXPECT_FLOAT_EQ(game.LessonTime, frozen);
    EXPECT_EQ(game.LessonTime_Txt->text, label);
    EXPECT_EQ(events->count("Open_Pause"), 1);

    game.SetPause();
    EXPECT_FALSE(Manager_Game::Instance()->isPause);
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
    frames(60);
    // Sixty frames are one second of play. The 0.05 tolerance allows for three frames either way.
    EXPECT_NEAR(game.LessonTime, frozen - 1.0f, 0.05f);
}

TEST_F(GameSceneTest, TheControlsTableByDrivingStateAndMode) {
    // One row is the input (driving, mode) followed by the expected active flag of each control.
    // Mode 7 stands for an unknown value and must match mode 1, the wheel. The last row is on
    // foot, where mode 4 must not bring up its plain buttons or take the pedals away.
    struct Case {
        bool driving;
        int mode;
        bool rcc, joystick, wheel, buttons, rccJoystick, plain, pedals;
    };
    // The plain mode's big buttons take the place of the usual pedals; every other mode keeps them.
    const Case cases[] = {
        {true, 0, true, true, false, false, false, false, true},
        {true, 1, true, false, true, false, false, false, true},
        {true, 2, true, false, false, true, false, false, true},
        {true, 3, true, false, false, false, true, false, true},
        {true, 4, true, false, false, false, false, true, false},
        {true, 7, true, false, true, false, false, false, true},
        {false, 4, false, true, false, false, false, false, true},
    };
    boot();
    Scene_Game& game = enterGame();
    engine::Scene& s = *engine().activeScene();
    // Points the scene's own fields at fresh, empty objects, so the table tests only what
    // ShowControls() switches and not how the scene nests its controls. The scene owns the
    // objects.
    for (engine::GameObject** slot : {&game.UI_RCC, &game.UI_CF2_Joystick, &game.UI_CF2_WheelHandle,
                                      &game.UI_RCC_Buttons, &game.UI_RCC_JoyStick, &game.UI_RCC_Plain,
                                      &game.UI_RCC_Pedals})
        *slot = &s.createObject("control");
    for (const Case& c : cases) {
        // Sets a known start for each row, so a result left by the row before can't pass for a new
        // one. The plain buttons start at the opposite of what is expected, which forces
        // ShowControls() to write them both ways. The pedals start on, so mode 4 has to turn them
        // off.
        game.UI_RCC_Buttons->setActive(false);
        game.UI_RCC_JoyStick->setActive(false);
        game.UI_RCC_Plain->setActive(!c.plain);
        game.UI_RCC_Pedals->setActive(true);
        game.ControlDriveMode = c.mode;
        game.ShowControls(c.driving);
        // The message joins both inputs, so a failure in the plain mode while driving reads
        // "true4".
        EXPECT_EQ(game.UI_RCC->activeSelf(), c.rcc) << c.driving << c.mode;
        EXPECT_EQ(game.UI_CF2_Joystick->activeSelf(), c.joystick) << c.driving << c.mode;
        EXPECT_EQ(game.UI_CF2_WheelHandle->activeSelf(), c.wheel) << c.driving << c.mode;
        EXPECT_EQ(game.UI_RCC_Buttons->activeSelf(), c.buttons) << c.driving << c.mode;
        EXPECT_EQ(game.UI_RCC_JoyStick->activeSelf(), c.rccJoystick) << c.driving << c.mode;
        EXPECT_EQ(game.UI_RCC_Plain->activeSelf(), c.plain) << c.driving << c.mode;
        EXPECT_EQ(game.UI_RCC_Pedals->activeSelf(), c.pedals) << c.driving << c.mode;
    }
}

TEST_F(GameSceneTest, TheDebugGiftAddsFiveThousandOnlyWhenABalanceExists) {
    boot();
    Scene_Game& game = enterGame();
    game.Add_Medals();
    EXPECT_EQ(game.medal_txt->text, "10000");
    EXPECT_EQ(store().load<std::int32_t>("medal", SaveData::Settings(SaveFile::Mny)), 10000);
    // Removes the balance while the scene is running. The gift must go by the store and not by the
    // label, which still reads 10000: it logs that there is no medal record, leaves the label
    // alone and creates no new key.
    store().deleteFile(SaveFile::Mny);
    engine::ScopedLogCapture log;
    game.Add_Medals();
    EXPECT_TRUE(log.sink.contains("メダルの記録がありません"));
    EXPECT_EQ(game.medal_txt->text, "10000");
    EXPECT_FALSE(store().keyExists("medal", SaveData::Settings(SaveFile::Mny)));
}

TEST_F(GameSceneTest, ClosingThePauseScreenTheFirstTimeCompletesAndAnnouncesMissionZero) {
    boot();
    Scene_Game& game = enterGame();
    game.SetPause();
    EXPECT_TRUE(game.UI_Pause->activeSelf());
    game.SetPause();
    EXPECT_FALSE(game.UI_Pause->activeSelf());
    EXPECT_TRUE(Manager_Mission::Instance()->CheckDoneMission("0000"));
    // The 5000 medals of a fresh install plus 1000 for the mission, shown at once, before another
    // frame runs.
    EXPECT_EQ(game.medal_txt->text, "6000");
    // The announcement is checked only after these frames, unlike the reward, which is already
    // there when SetPause() returns.
    frames(2);
    Controller_UI_PopupUnder* under = Controller_UI_PopupUnder::Instance();
    ASSERT_NE(under, nullptr);
    EXPECT_TRUE(under->IsAnimating());
    EXPECT_NE(under->Popup_txt->text.find("Using the pause screen"), std::string::npos) << under->Popup_txt->text;
    EXPECT_EQ(events->count("Done_Mission_0000"), 1);
}

TEST_F(GameSceneTest, PreferencesOutsideTheirRangeFollowTheRules) {
    boot();
    // Written after boot(), which has already answered the first start's control question, and
    // before the scene loads and reads it.
    engine().prefs().setInt("ControlDriveMode", 7);
    engine().prefs().setInt("TipsDisplay", 5);
    engine().prefs().flush();
    store().save("isDriving", true);
    store().save("DrivingCar_Name", std::optional<std::string>("Car_Yellow"), SaveData::Settings(SaveFile::Ply));
    Scene_Game& game = enterGame(2);
    // The unknown mode is kept as stored, not clamped; only the choice of controls falls back to
    // the wheel.
    EXPECT_EQ(game.ControlDriveMode, 7);
    EXPECT_TRUE(game.UI_RCC->activeSelf()) << "the saved drive resumes";
    EXPECT_TRUE(game.UI_CF2_WheelHandle->activeSelf()) << "an unknown mode steers with the wheel";
    EXPECT_TRUE(game.UI_ToolTip->activeSelf()) << "any value but 0 shows hints";
    EXPECT_FALSE(Controller_UI_ToolTip::Instance()->ToolTip_txt->text.empty());
}

// A plain TEST without the fixture, as the rule is a static function of three numbers and needs no
// engine.
TEST(InterstitialPacingTest, DueByIntervalAndMinimum) {
    struct Case {
        int interval, minimum;
        std::vector<int> dueCounts; // among 1..9
    };
    // An ad is due when the count is above the minimum and a multiple of the interval. With
    // interval 3 and minimum 2 that gives 3, 6 and 9; with 1 and 2, count 2 is still too early. An
    // interval of 0 turns ads off, and -1 behaves like 1.
    const Case cases[] = {
        {1, 2, {3, 4, 5, 6, 7, 8, 9}}, {3, 2, {3, 6, 9}}, {0, 2, {}}, {-1, 2, {3, 4, 5, 6, 7, 8, 9}}, {2, 0, {2, 4, 6, 8}},
    };
    for (const Case& c : cases) {
        std::vector<int> due;
        for (int n = 1; n <= 9; ++n)
            if (Controller_AdMob::IsInterstitialDue(n, c.interval, c.minimum)) due.push_back(n);
        EXPECT_EQ(due, c.dueCounts) << c.interval << "/" << c.minimum;
    }
}

TEST_F(GameSceneTest, TheThirdStartShowsALoadedInterstitialAndTheCoverWaitsForItsClose) {
    boot();
    // Entering the game scene adds one to this, so the run counts as the third start.
    engine().prefs().setInt("InterstitialCount", 2);
    engine::ScopedLogCapture log;
    Scene_Game& game = enterGame(2);
    EXPECT_TRUE(log.sink.contains("SHOW INTERSTITIAL"));
    EXPECT_TRUE(game.UI_FirstBlinder->activeSelf()) << "the cover stays while the ad is up";
    EXPECT_EQ(events->count("Scene_Start_Interstitial"), 1);
    // Plays the part of the player closing the ad. The cover and the music depend on this event,
    // so they are checked only after it and two more frames.
    ads->simulateClose();
    frames(2);
    EXPECT_FALSE(game.UI_FirstBlinder->activeSelf());
    EXPECT_EQ(Manager_Sounds::Instance()->CurrentBGM(), "bgm0");
    EXPECT_EQ(events->count("Ctr_AdMob_CL_Interstitial_Start"), 1);
}

TEST_F(GameSceneTest, AFullScreenAdOverPlaySilencesTheMusicUntilItCloses) {
    boot();
    enterGame(2);
    Manager_Sounds& sounds = *Manager_Sounds::Instance();
    ASSERT_EQ(sounds.CurrentBGM(), "bgm0");
    // Opened in the middle of play, not by the scene's start, so the track is already running. It
    // has to stop when the ad opens and be the same one again after the close.
    Controller_AdMob::Instance()->ShowInterstitial("FinishLsn");
    frames(1);
    EXPECT_EQ(sounds.CurrentBGM(), "") << "the ad's open stops the game scene's music";
    ads->simulateClose();
    frames(2);
    EXPECT_EQ(sounds.CurrentBGM(), "bgm0");
}

TEST_F(GameSceneTest, ADueAdThatIsNotLoadedStartsTheMusicAtOnce) {
    boot();
    // Must come before enterGame(), because the ad is requested while the boot scene runs.
    ads->failNextLoad("no fill");
    engine().prefs().setInt("InterstitialCount", 5);
    Scene_Game& game = enterGame();
    EXPECT_FALSE(game.UI_FirstBlinder->activeSelf());
    const auto* e = events->find("Scene_Start_Interstitial");
    ASSERT_NE(e, nullptr);
    // std::get throws if the parameter was recorded as another type, so this checks the type as
    // well as the value.
    EXPECT_EQ(std::get<bool>(e->params.at("isLoaded")), false);
    // The start is counted even though no ad could be shown.
    EXPECT_EQ(engine().prefs().getInt("InterstitialCount"), 6);
}

TEST_F(GameSceneTest, ShufflingKeepsTheCardsAndAnEmptyDeckIsFine) {
    boot();
    Scene_Game& game = enterGame();
    std::vector<int> empty;
    game.ShuffleIntArray(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<int> deck{1, 2, 3, 4, 5, 6, 7, 8};
    game.ShuffleIntArray(deck);
    // Compares a sorted copy, which proves that no card was lost or doubled. The order itself
    // isn't tested, since a shuffle may by chance return the deck unchanged.
    std::vector<int> sorted = deck;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(GameSceneTest, ThePauseScreenOffersTheMedalGiftOnlyInDebugRuns) {
    boot();
    Scene_Game& game = enterGame();
    ASSERT_NE(game.Btn_Debug_Medals, nullptr);
    game.SetPause();
    EXPECT_TRUE(game.UI_Pause->activeSelf());
    // Checked while the pause screen is open, so the button is hidden for its own sake and not
    // because its parent is.
    EXPECT_FALSE(game.Btn_Debug_Medals->activeInHierarchy());
    game.SetPause();
    Manager_Game::Instance()->isDebug = true;
    // The screen was closed before isDebug changed, so this call opens it again with the flag set.
    game.SetPause();
    EXPECT_TRUE(game.Btn_Debug_Medals->activeInHierarchy());
}

// Japanese play shows no English words and English play no Japanese, on every label of the
// title and game scenes (names, symbols and the staff's debug switch aside).
TEST_F(GameSceneTest, EveryLabelSpeaksThePlayersLanguage) {
    // Names, units and keys are written the same in both languages.
    const auto englishWord = [](const std::string& text) {
        // The last alternative, a bare km, has no word boundaries because a digit and a letter
        // have none between them: "12km/h" loses only "km" and leaves "12/h".
        static const std::regex tags("<[^>]*>"), allowed(
        R"(\b(VELMORA|Velmora Studio|Velmora|ver|OK|EN/JA|Y|II|km/h|WASD|Noto Sans CJK|SIL Open Font License|Bullet|SDL)\b|km)");
        const std::string plain = std::regex_replace(std::regex_replace(text, tags, ""), allowed, "");
        // Two letters in a row make a word, so a lone letter such as a key name or the "h" left
        // from a unit passes.
        return std::regex_search(plain, std::regex("[A-Za-z]{2,}"));
    };
    const auto japanese = [](const std::string& text) {
        // Kana and kanji begin with lead bytes E3 to E9 in UTF-8.
        return std::any_of(text.begin(), text.end(), [](char c) {
            // char may be signed, and then bytes from 0x80 up are negative and would never fall in
            // the range. Continuation bytes end at 0xBF, so only lead bytes can match.
            const auto b = static_cast<unsigned char>(c);
            return b >= 0xE3 && b <= 0xE9;
        });
    };
    for (const char* language : {"Japanese", "English"}) {
        // Each language starts from an empty data folder, so nothing saved in the Japanese run can
        // affect the English one.
        wipe();
        boot(language);
        engine().loadSceneNow("Scene_Init");
        frames(2);
        for (const char* scene : {"Scene_Start", "Scene_Game"}) {
            engine().loadSceneNow(scene);
            frames(2);
            for (const auto& object : engine().activeScene()->objects())
                for (const engine::UiText* label : object->getComponents<engine::UiText>()) {
                    const bool wrong = std::string(language) == "Japanese" ? englishWord(label->text) : japanese(label->text);
                    EXPECT_FALSE(wrong) << language << " " << scene << ": " << object->name() << " \"" << label->text << "\"";
                }
        }
    }
}

TEST_F(GameSceneTest, SceneChangesLeaveTheMeshesOfTheSceneThatWentAndPileNothingUp) {
    boot();
    enterGame(2);
    // Tours the scenes and notes how many meshes are held in each. Scene_Game comes twice and the
    // later count replaces the earlier one. The tour ends there, so the school is the active scene
    // when it returns.
    const auto round = [this] {
        std::map<std::string, std::size_t> held;
        for (const char* scene : {"Scene_Start", "Scene_Game", "Scene_Showroom", "Scene_Game"}) {
            engine().loadSceneNow(scene);
            frames(2);
            held[scene] = engine().meshes().size();
        }
        return held;
    };
    round(); // shared meshes (figures, cars) are made the first time something asks for them
    const engine::Scene& school = *engine().activeScene();
    ASSERT_FALSE(school.ownMeshes().empty());
    // The id is copied because the next round unloads this scene, after which the school reference
    // must not be used.
    const engine::MeshId someSchoolMesh = school.ownMeshes().front();
    const auto first = round();
    EXPECT_EQ(engine().meshes().get(someSchoolMesh), nullptr) << "a mesh of an unloaded school is still held";
    EXPECT_LT(first.at("Scene_Start"), first.at("Scene_Game"));
    // The counts must match exactly, so even one mesh left behind per scene change would show up
    // as growth.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(round(), first) << "round " << i;
}

// A renderer that takes every mesh it is offered, as the GL one does.
class TakingRenderer : public engine::Renderer {
  public:
    glm::ivec2 drawableSize() const override { return {1280, 720}; }
    void render(const engine::RenderFrame&, const engine::UiDrawList&, const engine::MeshRegistry&,
                const engine::TextureRegistry&) override {}
    bool saveScreenshot(const std::string&) override { return false; }
    engine::RenderStats lastStats() const override { return {}; }
    // Returning true reports the mesh as taken, which is what lets the registry drop its own copy
    // of the vertices.
    bool uploadMesh(const engine::MeshRegistry&, engine::MeshId) override { return true; }
};

// With a renderer attached, the school's drawn meshes leave memory as the scene is built,
// while every mesh a collider reads keeps its triangles and every collider gets its shape.
TEST_F(GameSceneTest, TheSchoolsDrawnMeshesGoToTheRendererAndCollisionMeshesStay) {
    boot();
    TakingRenderer renderer;
    // Attached before the scenes load, since meshes are handed over while a scene is being built.
    engine().setRenderer(&renderer);
    engine::ScopedLogCapture log;
    enterGameScene(2);
    int drawn = 0, collision = 0;
    for (const auto& object : engine().activeScene()->objects()) {
        for (const engine::MeshRenderer* r : object->getComponents<engine::MeshRenderer>()) {
            ++drawn;
            EXPECT_TRUE(engine().meshes().cpuCopyReleased(r->mesh)) << object->name() << " keeps its vertices";
        }
        for (const engine::Collider* c : object->getComponents<engine::Collider>()) {
            // Other collider shapes don't read a mesh, so there are no triangles to look for.
            if (c->shape != engine::ColliderShape::Mesh) continue;
            ++collision;
            const engine::MeshData* m = engine().meshes().get(c->mesh);
            // An ASSERT, because the next line dereferences the pointer.
            ASSERT_NE(m, nullptr) << object->name();
            EXPECT_FALSE(m->indices.empty()) << object->name() << ": a collider's mesh lost its triangles";
        }
    }
    // Guards against an empty pass: without drawn meshes or mesh colliders the loops above would
    // check nothing.
    EXPECT_GT(drawn, 100);
    EXPECT_GT(collision, 0);
    // The streamed part is evaluated only on failure, when the list has at least one entry, so
    // front() is valid there.
    EXPECT_TRUE(log.sink.errors().empty()) << log.sink.errors().front();
    // The renderer is a local of this test while the engine lives until the fixture is torn down,
    // so the engine must let go of it first.
    engine().setRenderer(nullptr);
}

} // namespace
} // namespace Velmora
