// The title scene: start or continue, the character choice, and the reset start.
#include "game_fixture.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/scenes/Controller_Start_Car_Rotate.h"
#include "game/scenes/Scene_Start.h"

namespace Velmora {
namespace {

// Starts the game up to the title and checks what it offers for the data found on disk, then taps
// its buttons by calling the handlers. Tests that need an earlier game boot once, write keys into
// the store and stop, so that enterTitle() reads them as a new launch would. The saved player
// position stands for a game in progress: with it the title offers continue and reset, without it
// only start.
class TitleTest : public testing::GameFixture {
protected:
    Scene_Start& enterTitle(const std::string& language = "English") {
        boot(language);
        engine().loadSceneNow("Scene_Init");
        engine().loadSceneNow("Scene_Start");
        frames(1);
        return *Scene_Start::Instance();
    }
};

TEST_F(TitleTest, FreshInstallOffersOnlyStartWithTheFirstCharacter) {
    Scene_Start& title = enterTitle();
    EXPECT_EQ(title.Btn_Start_Continue_Txt->text, "Start");
    EXPECT_FALSE(title.Btn_Start_Reset->activeSelf());
    EXPECT_EQ(title.Btn_0->sprite(), title.pON);
    EXPECT_EQ(title.Btn_1->sprite(), title.pOFF);
    auto* turntable = Controller_Start_Car_Rotate::Instance();
    EXPECT_TRUE(turntable->Charas[0]->activeSelf());
    EXPECT_FALSE(turntable->Charas[1]->activeSelf());
    const float yaw = turntable->transform().yawDeg();
    frames(10);
    // Ten frames at 0.8 degrees make the 8 expected here; the step goes by frames.
    EXPECT_NEAR(turntable->transform().yawDeg() - yaw, 8.0f, 1e-3f) << "0.8 degrees a frame";
    EXPECT_TRUE(title.VerTxt->text.find("ver 1.1.5") != std::string::npos);
}

TEST_F(TitleTest, ASavedGameOffersContinueAndResetInBothLanguages) {
    for (const char* language : {"English", "Japanese"}) {
        boot(language);
        store().save("player_pos", glm::vec3(1, 50, 2), SaveData::Settings(SaveFile::Loc));
        // Without this stop the title would be built in the same run that wrote the key, and the
        // test would not show that the position is read back from the saved file.
        stop();
        Scene_Start& title = enterTitle(language);
        const bool ja = std::string(language) == "Japanese";
        EXPECT_TRUE(title.Btn_Start_Reset->activeSelf());
        EXPECT_EQ(title.Btn_Start_Continue_Txt->text, ja ? "続きをスタート" : "Continue");
        EXPECT_EQ(title.Btn_Start_Reset_Txt->text, ja ? "リセットしてスタート" : "Reset and Start");
    }
}

TEST_F(TitleTest, ResetStartDeletesEverythingThenSavesTheChosenCharacter) {
    boot();
    store().save("player_pos", glm::vec3(1, 50, 2), SaveData::Settings(SaveFile::Loc));
    store().save("medal", std::int32_t{777}, SaveData::Settings(SaveFile::Mny));
    stop();
    Scene_Start& title = enterTitle();
    // The handler is given the button object itself, found by name in the title's scene, as it
    // would be by a real tap.
    title.onTap_Btn_Chara(*title.Btn_1->gameObject().scene().find("Btn_1"));
    EXPECT_EQ(Manager_Game::Instance()->CharaID, 1);
    EXPECT_EQ(title.Btn_1->sprite(), title.pON);
    EXPECT_TRUE(Controller_Start_Car_Rotate::Instance()->Charas[1]->activeSelf());

    title.Check_DeleteData_Start();
    EXPECT_TRUE(title.UI_Popup_CheckDeleteData->activeSelf());
    title.Do_DeleteData_Start();
    EXPECT_FALSE(title.UI_Popup_CheckDeleteData->activeSelf());
    EXPECT_TRUE(title.UI_Loading->activeSelf());
    // Until this frame the title is still up with its loading panel shown; the switch to the game
    // scene happens within it.
    frames(1);
    EXPECT_EQ(engine().activeSceneName(), "Scene_Game");
    EXPECT_FALSE(store().keyExists("player_pos", SaveData::Settings(SaveFile::Loc)));
    // The character must be written after the wipe. In the other order the deletion would take the
    // choice with it, and the next launch would not preselect character 1.
    EXPECT_EQ(store().load<std::int32_t>("CharaID", SaveData::Settings(SaveFile::Ply)), 1);
    EXPECT_EQ(events->count("Btn_Yes_Restart"), 1);
    EXPECT_EQ(events->count("Btn_Start"), 1);

    stop();
    Scene_Start& next = enterTitle();
    EXPECT_EQ(next.Btn_1->sprite(), next.pON) << "the next launch preselects character 1";
}

TEST_F(TitleTest, CancellingTheResetKeepsTheData) {
    boot();
    store().save("player_pos", glm::vec3(1, 50, 2), SaveData::Settings(SaveFile::Loc));
    stop();
    Scene_Start& title = enterTitle();
    title.Check_DeleteData_Start();
    title.Cancel_DeleteData_Start();
    frames(1);
    EXPECT_EQ(engine().activeSceneName(), "Scene_Start");
    // Staying on the title is not enough by itself, so the saved key is looked up too: opening the
    // question must not have deleted anything yet.
    EXPECT_TRUE(store().keyExists("player_pos", SaveData::Settings(SaveFile::Loc)));
}

TEST_F(TitleTest, AStartPressedTwiceLoadsOnceAndTheBannerFollowsTheTitle) {
    Scene_Start& title = enterTitle();
    // Half a second is 30 frames, so 40 are past the delay. The count of 1 also shows that the
    // banner is not asked for again in the remaining frames.
    frames(40);
    EXPECT_EQ(ads->count("showBanner"), 1) << "half a second after the title starts";
    title.onTap_Btn_Start(false);
    // No frame runs between the two taps, so the title is still the active scene and the second
    // tap does reach the handler. It has to be ignored there, or Btn_Start would be counted twice.
    title.onTap_Btn_Start(false);
    EXPECT_EQ(events->count("Btn_Start"), 1);
    EXPECT_GE(ads->count("hideBanner"), 1);
}

TEST_F(TitleTest, TheSoundButtonOnTheTitleCyclesQuietly) {
    enterTitle();
    engine::GameObject* button = engine().activeScene()->find("Btn_Sound");
    ASSERT_NE(button, nullptr);
    // The capture has to exist before the clicks to collect what they log.
    engine::ScopedLogCapture log;
    button->getComponent<engine::UiButton>()->click();
    button->getComponent<engine::UiButton>()->click();
    // The message after the check is built only when the check fails, and then there is at least
    // one error, so front() is not called on an empty list.
    EXPECT_TRUE(log.sink.errors().empty()) << log.sink.errors().front();
    EXPECT_EQ(engine().prefs().getInt("isSound"), 1);
}

} // namespace
} // namespace Velmora
