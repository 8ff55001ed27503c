// The pause flow on its own: what freezing sets and unfreezing restores, and the pause menu
// opened over play and closed back to it, in and out of a lesson.
#include "game_fixture.h"

#include "engine/core/game_object.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/scenes/PauseFlow.h"
#include "game/scenes/Scene_Game.h"

namespace Velmora {
namespace {

// Checks freezing at two levels: a PauseFlow driven directly, then the scene's SetPause(), which
// opens the menu on one call and closes it on the next. Time scale, master volume and the isPause
// flag change together and must come back together. The lesson clock serves as the proof that game
// time really stops and restarts.
class PauseFlowTest : public testing::GameFixture {
protected:
    float volume() { return engine().audio().masterVolume(); }
};

TEST_F(PauseFlowTest, FreezingStopsTimeHalvesTheVolumeAndPausesAndUnfreezingRestoresAll) {
    boot();
    // Saved before the scene is entered, so the scene starts with a lesson running and its clock
    // has something to lose.
    store().save("isLesson", true, SaveData::Settings(SaveFile::Ply));
    store().save("LessonTime", 600.0f, SaveData::Settings(SaveFile::Tim));
    Scene_Game& game = enterGameScene();
    PauseFlow flow(game);

    flow.Freeze(true);
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(volume(), 0.5f);
    EXPECT_TRUE(Manager_Game::Instance()->isPause);
    const float frozen = game.LessonTime;
    // Two seconds' worth of frames with a zero step must leave the lesson time where it was.
    frames(120);
    EXPECT_FLOAT_EQ(game.LessonTime, frozen);

    flow.Freeze(false);
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(volume(), 1.0f);
    EXPECT_FALSE(Manager_Game::Instance()->isPause);
    frames(60);
    // 60 frames are one second, and the tolerance of 0.05 s allows for about three frames of
    // drift.
    EXPECT_NEAR(game.LessonTime, frozen - 1.0f, 0.05f);
}

TEST_F(PauseFlowTest, TheMenuOpensOverPlayAndClosesBackToItInAndOutOfALesson) {
    for (const bool lesson : {false, true}) {
        SCOPED_TRACE(lesson ? "in a lesson" : "walking, no lesson");
        wipe();
        boot();
        store().save("isLesson", lesson, SaveData::Settings(SaveFile::Ply));
        store().save("LessonTime", 600.0f, SaveData::Settings(SaveFile::Tim));
        Scene_Game& game = enterGameScene();
        Manager_Game& gm = *Manager_Game::Instance();
        // Set by hand so that opening the menu has a running game to switch off and closing it has
        // one to bring back.
        gm.isGame = true;

        game.SetPause();
        EXPECT_TRUE(gm.isPause);
        EXPECT_FALSE(gm.isGame);
        EXPECT_FLOAT_EQ(volume(), 0.5f);
        EXPECT_TRUE(game.UI_Pause->activeSelf());
        EXPECT_EQ(game.Btn_Abort->activeSelf(), lesson) << "the way out of a lesson shows only in one";
        EXPECT_FALSE(game.UI_CF2->activeSelf());
        EXPECT_TRUE(store().keyExists("player_pos", SaveData::Settings(SaveFile::Loc))) << "opening saves";
        EXPECT_EQ(events->count("Open_Pause"), 1);

        // The same call as before: with the menu open it closes it and undoes what opening did.
        game.SetPause();
        EXPECT_FALSE(gm.isPause);
        EXPECT_TRUE(gm.isGame);
        EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
        EXPECT_FLOAT_EQ(volume(), 1.0f);
        EXPECT_FALSE(game.UI_Pause->activeSelf());
        EXPECT_TRUE(game.UI_CF2->activeSelf());
        EXPECT_EQ(game.Player, engine().findWithTag("Player"));
    }
}

} // namespace
} // namespace Velmora
