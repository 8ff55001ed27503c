// The boot scene and the app-wide managers: first and later starts, the sound setting,
// the language rule and the update gate.
#include "game_fixture.h"

#include <fstream>
#include <iterator>

#include "engine/core/game_object.h"
#include "engine/ui/splash.h"
#include "engine/ui/ui_image.h"
#include "game/audio_ads/Btn_Sound.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/scenes/Scene_Init.h"
#include "game/ui/Btn_Debug_Language.h"

namespace Velmora {
namespace {

using testing::GameFixture;

// Boots the app on the game fixture, loads Scene_Init and compares what the app-wide singletons
// report with what the save store, the prefs, the event counts and the audio log hold. A further
// boot() stands for a restart: it runs on the files the earlier run left, so a test can check what
// was kept. Clock, app version and prefs are test inputs and have to be set before the scene load
// or button call that reads them. The gate tests also run frames past the splash, as the title or
// the update prompt follows it.
class BootTest : public GameFixture {};

// The start counter is written at each of the two starts (1, then 2), while the login stamp is
// written at the first one and then left alone.
TEST_F(BootTest, FirstStartWritesLoginAndCharacterLaterStartsKeepTheFirstLogin) {
    boot();
    engine::ScopedLogCapture log;
    ASSERT_TRUE(engine().loadSceneNow("Scene_Init"));
    EXPECT_TRUE(log.sink.contains("Last_Login:2026/12/22 09:30:00"));
    ASSERT_NE(Manager_Game::Instance(), nullptr);
    EXPECT_EQ(Manager_Game::Instance()->CharaID, 0);
    EXPECT_EQ(Manager_Game::Instance()->AppStartUpCount(), 1);
    EXPECT_EQ(Manager_Game::Instance()->spw, build.savePassword);
    EXPECT_EQ(events->count("App_StartUp"), 1);
    stop();

    // The clock moves on by more than a day, so a login stamp rewritten at the second start would
    // show in the log as a different time.
    now = {2026, 12, 23, 18, 0, 0};
    boot();
    // The sink still holds the first start's line, which would satisfy the next check without the
    // second start logging anything.
    log.sink.clear();
    engine().loadSceneNow("Scene_Init");
    EXPECT_TRUE(log.sink.contains("Last_Login:2026/12/22 09:30:00")) << "the first login is kept";
    EXPECT_EQ(Manager_Game::Instance()->AppStartUpCount(), 2);
    EXPECT_EQ(store().load<std::int32_t>("App_StartUp"), 2);
    EXPECT_EQ(store().load<std::int32_t>("CharaID", SaveData::Settings(SaveFile::Ply)), 0);
}

// The singletons are compared by address: a replaced manager would show as a different pointer
// even if its values were equal.
TEST_F(BootTest, ManagersSurviveSceneLoadsAndADuplicateRemovesItself) {
    boot();
    engine().loadSceneNow("Scene_Init");
    Manager_Game* gm = Manager_Game::Instance();
    Manager_Sounds* sounds = Manager_Sounds::Instance();
    ASSERT_NE(sounds, nullptr);
    engine().loadSceneNow("Scene_Start");
    EXPECT_EQ(Manager_Game::Instance(), gm);
    EXPECT_EQ(Manager_Sounds::Instance(), sounds);

    // Back to the boot scene: its fresh managers give way to the living ones.
    engine().loadSceneNow("Scene_Init");
    frames(1);
    EXPECT_EQ(Manager_Game::Instance(), gm);
    EXPECT_EQ(Manager_Sounds::Instance(), sounds);
    // The pointer checks would pass with an idle second manager still around, so the persistent
    // objects are counted too. Each one that has a Manager_Game and is not marked destroyed adds
    // 1.
    int managers = 0;
    for (const auto& go : engine().persistentScene().objects())
        managers += !go->isDestroyed() && go->getComponent<Manager_Game>() != nullptr;
    EXPECT_EQ(managers, 1);
}

TEST_F(BootTest, DamagedPlayerFileIsSetAsideAndTheRunGoesOnWithDefaults) {
    boot();
    engine().loadSceneNow("Scene_Init");
    // The run ends before the file is edited, so the next boot reads the damaged bytes from disk.
    stop();
    const auto file = dir() / "ud/ply.es3";
    // The inner block closes the reading stream before the same path is opened again for writing.
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Flips the lowest bit of the middle byte: 0x41 would become 0x40. The length stays the same,
    // so the damage has to be found in the content.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the boot below.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    boot();
    engine::ScopedLogCapture log;
    engine().loadSceneNow("Scene_Init");
    ASSERT_EQ(Manager_Game::Instance()->damagedSaves.size(), 1u);
    EXPECT_EQ(Manager_Game::Instance()->damagedSaves[0].path, "ud/ply.es3");
    EXPECT_EQ(Manager_Game::Instance()->CharaID, 0);
    EXPECT_EQ(store().load<std::int32_t>("CharaID", SaveData::Settings(SaveFile::Ply)), 0) << "recreated";
    EXPECT_TRUE(log.sink.contains("ud/ply.es3"));
}

TEST_F(BootTest, DebugLanguageSwitchForcesEnglishAndBack) {
    boot("Japanese");
    engine().loadSceneNow("Scene_Init");
    EXPECT_EQ(Manager_Game::IsDeviceLanguage(), "Japanese");
    auto& button = engine().activeScene()->createObject("Btn_Debug_Language").addComponent<Btn_Debug_Language>();
    // The button writes its starting value 0 once a frame has run. The default of -1 in the next
    // read tells a written 0 from a missing key.
    frames(1);
    EXPECT_EQ(engine().prefs().getInt("Settings_Debug_Language", -1), 0);
    button.OnPress();
    EXPECT_EQ(Manager_Game::IsDeviceLanguage(), "English");
    button.OnPress();
    EXPECT_EQ(Manager_Game::IsDeviceLanguage(), "Japanese");
}

// ---- sound -------------------------------------------------------------------------

constexpr int kNoKey = -100;

// One row of the volume table. kNoKey serves as a marker here and as the default when the prefs
// are read back, so it must differ from every setting under test, the invalid -3 included.
struct SoundCase {
    int stored; // kNoKey: nothing stored
    float bgm;
    float se;
    int storedAfter; // kNoKey: still nothing stored
};

class SoundSettingTest : public GameFixture, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundSettingTest, TheStoredSettingGivesTheVolumesAtStart) {
    const SoundCase c = GetParam();
    boot();
    // The setting goes in between boot() and the scene load because Manager_Sounds picks its
    // volumes when Scene_Init brings it up.
    if (c.stored != kNoKey) {
        engine().prefs().setInt("isSound", c.stored);
        engine().prefs().flush();
    }
    engine().loadSceneNow("Scene_Init");
    Manager_Sounds* sounds = Manager_Sounds::Instance();
    ASSERT_NE(sounds, nullptr);
    EXPECT_FLOAT_EQ(sounds->volume.BGM, c.bgm);
    EXPECT_FLOAT_EQ(sounds->volume.SE, c.se);
    EXPECT_EQ(engine().prefs().getInt("isSound", kNoKey), c.storedAfter);
}

// Setting 0 silences both, 1 keeps the effects only, 2 plays both. A missing key sounds like 2 but
// is not written; the out-of-range 7 and -3 also sound like 2 and are corrected to 2 in the prefs.
INSTANTIATE_TEST_SUITE_P(Settings, SoundSettingTest,
                         ::testing::Values(SoundCase{kNoKey, 0.5f, 1.0f, kNoKey}, SoundCase{0, 0.0f, 0.0f, 0},
                                           SoundCase{1, 0.0f, 1.0f, 1}, SoundCase{2, 0.5f, 1.0f, 2},
                                           SoundCase{7, 0.5f, 1.0f, 2}, SoundCase{-3, 0.5f, 1.0f, 2}),
                         [](const auto& info) {
                             // GoogleTest allows no minus sign in a parameter name, so -3 is
                             // spelled StoredMinus3.
                             const int stored = info.param.stored;
                             return stored == kNoKey ? std::string("NothingStored")
                                                     : "Stored" + std::string(stored < 0 ? "Minus" : "") +
                                                           std::to_string(stored < 0 ? -stored : stored);
                         });

class SoundTest : public GameFixture {
protected:
    Manager_Sounds& start() {
        boot();
        engine().loadSceneNow("Scene_Init");
        return *Manager_Sounds::Instance();
    }
};

// PlayBGM ignores the index that is already playing, and StopBGM clears that memory. The three
// plays at the end are bgm0 twice and bgm1 once; the four calls with bad indices add none.
TEST_F(SoundTest, MusicDoesNotRestartForTheSameIndexButDoesAfterStop) {
    Manager_Sounds& s = start();
    s.PlayBGM(0);
    s.PlayBGM(0);
    EXPECT_EQ(plays("bgm0"), 1);
    s.StopBGM();
    s.PlayBGM(0);
    EXPECT_EQ(plays("bgm0"), 2);
    s.PlayBGM(1);
    EXPECT_EQ(s.CurrentBGM(), "bgm1");
    s.PlayBGM(-1);
    s.PlayBGM(3);
    s.PlaySE(17);
    s.PlaySE(-1);
    EXPECT_EQ(audio().played().size(), 3u) << "out-of-range indices play nothing";
}

TEST_F(SoundTest, AFifteenthEffectIsDroppedWithoutCuttingThePlayingOnes) {
    Manager_Sounds& s = start();
    // With ten-second clips and no frame run between the calls, all earlier effects are still
    // sounding when the fifteenth is asked for.
    audio().setClipLength("se5", 10.0f);
    for (int i = 0; i < 15; ++i) s.PlaySE(5);
    // The two counts show different things: 14 starts mean the fifteenth was not begun, and 14
    // still playing mean none was cut to make room.
    EXPECT_EQ(plays("se5"), 14);
    EXPECT_EQ(audio().playingCount(), 14);
}

TEST_F(SoundTest, TheButtonCyclesSettingsThatSoundTheSameAfterARestart) {
    Manager_Sounds& s = start();
    auto& image = engine().activeScene()->createObject("Btn_Sound").addComponent<engine::UiImage>();
    auto& button = image.gameObject().addComponent<Btn_Sound>();
    button.p0 = {"sound_p0", glm::vec4(1.0f)};
    button.p1 = {"sound_p1", glm::vec4(1.0f)};
    button.p2 = {"sound_p2", glm::vec4(1.0f)};
    // Sprites and image are set before the first frame, in which the button shows the current
    // setting.
    button.image = &image;
    frames(1);
    EXPECT_EQ(image.texture, "sound_p2") << "fresh install shows all on";

    // The cycle starts from the fresh install's 2, so the first press wraps to 0 and the third
    // comes back to 2.
    const struct {
        int setting;
        const char* sprite;
    } expected[] = {{0, "sound_p0"}, {1, "sound_p1"}, {2, "sound_p2"}};
    for (const auto& e : expected) {
        button.OnPress();
        EXPECT_EQ(s.isSound, e.setting);
        EXPECT_EQ(image.texture, e.sprite);
        EXPECT_EQ(engine().prefs().getInt("isSound", -1), e.setting);
        // VolumesFor is the table a stored setting is looked up in, so equal values here mean a
        // restart does not change what the player hears.
        const Manager_Sounds::SoundVolume onPress = s.volume;
        const Manager_Sounds::SoundVolume atStart = Manager_Sounds::VolumesFor(e.setting);
        EXPECT_FLOAT_EQ(onPress.BGM, atStart.BGM) << "setting " << e.setting;
        EXPECT_FLOAT_EQ(onPress.SE, atStart.SE) << "setting " << e.setting;
    }
    EXPECT_EQ(events->count("Open_Pause"), 3);
    EXPECT_EQ(plays("se9"), 3);
}

// ---- update gate -------------------------------------------------------------------

TEST(VersionNumberTest, ThreePartsPaddedToThreeDigitsOrNothing) {
    // The number is major * 1000000 + minor * 1000 + patch: 2.10.0 gives 2000000 + 10000 + 0 =
    // 2010000. A fourth part is dropped, while a missing, empty or non-numeric part, a trailing
    // space or a value too large for an int gives no number.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1.0.000", 1000000}, {"1.2.3", 1002003}, {"2.10.0", 2010000}, {"1.1.5", 1001005},
        {"1.2.3.4", 1002003}, {"1.2", std::nullopt}, {"", std::nullopt}, {"a.b.c", std::nullopt},
        {"1..3", std::nullopt}, {"1.2.x", std::nullopt}, {"1.2.3 ", std::nullopt}, {"99999999999.0.0", std::nullopt},
    };
    for (const auto& [ver, number] : cases) EXPECT_EQ(Scene_Init::ChangeVerStrToInt(ver), number) << ver;
}

class GateTest : public GameFixture {
protected:
    // Boots with an announcement and runs until the splash is over.
    Scene_Init& bootWith(const std::string& language, const std::string& latest, const std::string& need = "1") {
        boot(language);
        engine().loadSceneNow("Scene_Init");
        Scene_Init* gate = Scene_Init::TryInstance();
        // The announcement has to be in place before the frames run, because the gate decides once
        // the splash is over.
        gate->SetAnnouncement({need, latest, "", ""});
        frames(125);
        // The gate belongs to Scene_Init, so callers use this reference only where the prompt
        // keeps that scene up.
        return *gate;
    }
    bool onTitle() { return engine().activeSceneName() == "Scene_Start"; }
};

TEST_F(GateTest, EnglishGoesToTheTitleWhateverIsAnnounced) {
    bootWith("English", "9.0.0");
    EXPECT_TRUE(onTitle());
}

TEST_F(GateTest, JapaneseWithANewerVersionOpensThePromptAndHoldsTheTitle) {
    Scene_Init& gate = bootWith("Japanese", "1.2.0");
    EXPECT_FALSE(onTitle());
    EXPECT_TRUE(gate.IsUpdaterOpen());
    EXPECT_EQ(events->count("Open_Updater"), 1);
    frames(300);
    EXPECT_FALSE(onTitle()) << "the prompt waits for an answer";
    gate.LinkToURL();
    frames(1);
    // The answer only asks for the title; the scene has changed after the next frame.
    EXPECT_TRUE(onTitle());
    EXPECT_EQ(openedUrls, std::vector<std::string>{build.storePageUrl});
}

TEST_F(GateTest, NotUntilNextVersionHoldsUntilANewerOneIsAnnounced) {
    Scene_Init& gate = bootWith("Japanese", "1.2.0");
    ASSERT_TRUE(gate.IsUpdaterOpen());
    gate.CloseUntilNext();
    frames(1);
    EXPECT_TRUE(onTitle());

    // This boot reads the skipped version stored by CloseUntilNext. 1.2.0 is not above it, but
    // 1.3.0 further down is.
    bootWith("Japanese", "1.2.0");
    EXPECT_TRUE(onTitle()) << "the same version again is not offered";

    Scene_Init& later = bootWith("Japanese", "1.3.0");
    EXPECT_TRUE(later.IsUpdaterOpen());
}

TEST_F(GateTest, VersionsOutsideTheRangeAndBadAnnouncementsGoStraightToTheTitle) {
    // 0.9.9 becomes 9009, below the 1000000 of 1.0.000, so no prompt opens although 1.2.0 is
    // newer.
    appVersion = "0.9.9";
    bootWith("Japanese", "1.2.0");
    EXPECT_TRUE(onTitle()) << "below 1.0.000 is never prompted";

    // The app version is back inside the range, so the unreadable announcement alone decides the
    // outcome.
    appVersion = "1.1.5";
    engine::ScopedLogCapture log;
    bootWith("Japanese", "one.two");
    EXPECT_TRUE(onTitle()) << "an unreadable version never keeps the player at boot";
    EXPECT_TRUE(log.sink.contains("unreadable version"));

    // A need value of "0" turns the prompt off, though the same 1.2.0 would open it with "1".
    bootWith("Japanese", "1.2.0", "0");
    EXPECT_TRUE(onTitle());
}

TEST_F(GateTest, NotTodayRemembersTheDayAndEachButtonLoadsTheTitleOnce) {
    Scene_Init& gate = bootWith("Japanese", "1.2.0");
    // The day changes while the prompt is open: the stored day must be the one on which the button
    // is pressed, not the one of the boot.
    now.day = 23;
    gate.CloseUntilTomorrow();
    // A second answer in the same frame, before the title has loaded, must not disturb the first
    // one.
    gate.CloseJust();
    frames(1);
    EXPECT_TRUE(onTitle());
    EXPECT_EQ(store().load<std::int32_t>("checkedToday"), 23);
    EXPECT_EQ(events->count("Close_Updater_UntilTomorrow"), 1);

    bootWith("Japanese", "1.2.0");
    EXPECT_TRUE(onTitle()) << "not again on the same day";
    now.day = 24;
    EXPECT_TRUE(bootWith("Japanese", "1.2.0").IsUpdaterOpen()) << "the next day it asks again";
}

} // namespace
} // namespace Velmora
