// The title tells the player about save files it could not read: what starts from scratch
// and where the old file is, in the device's language, once.
#include "game_fixture.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_text.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/scenes/Scene_Start.h"

namespace Velmora {
namespace {

namespace fs = std::filesystem;

class SaveNoticeTest : public testing::GameFixture {
protected:
    // A first run writes every file; damage() then edits them before the next start.
    Scene_Start& titleAfter(const std::function<void()>& damage, const std::string& language) {
        boot();
        engine().loadSceneNow("Scene_Init");
        engine().loadSceneNow("Scene_Game");
        frames(2);
        stop();
        damage();
        boot(language);
        engine().loadSceneNow("Scene_Init");
        engine().loadSceneNow("Scene_Start");
        frames(1);
        return *Scene_Start::Instance();
    }
};

TEST_F(SaveNoticeTest, AReadableGameShowsNoNotice) {
    Scene_Start& title = titleAfter([] {}, "English");
    EXPECT_FALSE(title.UI_SaveNotice->activeSelf());
}

TEST_F(SaveNoticeTest, NamesWhatWasResetAndWhereTheOldFilesAreInBothLanguages) {
    const auto damage = [this] {
        // Progress copied over the medals, and a folder where the positions were.
        fs::copy_file(dir() / "ud/ply.es3", dir() / "ud/mny.es3", fs::copy_options::overwrite_existing);
        fs::remove(dir() / "ud/loc.es3");
        fs::create_directories(dir() / "ud/loc.es3/keep");
    };
    const struct {
        const char* language;
        std::vector<std::string> parts;
    } cases[] = {
        {"English", {"could not be read", "Reset: medals", "kept as\n   " + (dir() / "ud/mny.es3.damaged-").string(),
                     "Started fresh this time: positions of the player and the cars", "left as it is",
                     "nothing is saved over it: " + (dir() / "ud/loc.es3").string()}},
        {"Japanese", {"読み込めませんでした", "メダルを最初から", (dir() / "ud/mny.es3.damaged-").string(),
                      "プレイヤーと車の位置はこの回は最初から", "上書きしません", (dir() / "ud/loc.es3").string()}},
    };
    for (const auto& c : cases) {
        Scene_Start& title = titleAfter(damage, c.language);
        ASSERT_TRUE(title.UI_SaveNotice->activeSelf()) << c.language;
        for (const std::string& part : c.parts)
            EXPECT_NE(title.SaveNotice_Txt->text.find(part), std::string::npos)
                << c.language << ": " << part << "\n" << title.SaveNotice_Txt->text;
        EXPECT_TRUE(fs::is_directory(dir() / "ud/loc.es3/keep"));

        title.Close_SaveNotice();
        EXPECT_FALSE(title.UI_SaveNotice->activeSelf());
        EXPECT_TRUE(Manager_Game::Instance()->damagedSaves.empty()) << "told once";
        stop();
        fs::remove_all(dir() / "ud/loc.es3");
    }
}

} // namespace
} // namespace Velmora
