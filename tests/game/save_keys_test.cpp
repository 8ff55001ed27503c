// The key table: every row reads back what was written, in its own file under its own name
// and type; no two rows claim one key; and a save folder written before the table existed
// (by the game's run of the first lesson and a crank clear, its settings changed on the pause
// menu) still loads into the same game.
#include "game_fixture.h"

#include "engine/ui/ui_text.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Manager_Game.h"
#include "game/core/MedalWallet.h"
#include "game/core/SaveData.h"
#include "game/core/SaveKeys.h"
#include "game/driving/Manager_Driving.h"
#include "game/lessons/CourseBests.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/world/Manager_Mission.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <type_traits>

namespace Velmora {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

template <class T>
struct IsFamily : std::false_type {};
template <class T>
struct IsFamily<KeyFamily<T>> : std::true_type {};

// A value of each stored type that no row has as its default.
template <class T>
T sample() {
    if constexpr (std::is_same_v<T, std::int32_t>) return 4321;
    else if constexpr (std::is_same_v<T, bool>) return true;
    else if constexpr (std::is_same_v<T, float>) return 12.5f;
    else if constexpr (std::is_same_v<T, std::string>) return "sample";
    else if constexpr (std::is_same_v<T, std::optional<std::string>>) return std::string("LessonCar_Sports");
    else if constexpr (std::is_same_v<T, kit::DateTime>) return kit::DateTime{2027, 1, 2, 3, 4, 5};
    else if constexpr (std::is_same_v<T, glm::vec3>) return glm::vec3(1.0f, -2.0f, 3.5f);
    else if constexpr (std::is_same_v<T, kit::StringGrid>) return kit::StringGrid{{"a", "b"}, {"c"}};
    else {
        kit::TransformRecord t;
        t.position = {4.0f, 5.0f, -6.0f};
        return t;
    }
}

json prefsOnDisk(const fs::path& file) {
    std::ifstream in(file);
    return in ? json::parse(in, nullptr, false) : json::object();
}

class SaveKeysTest : public testing::GameFixture {
protected:
    // The file as a document: key -> {type, value}.
    json documentOf(const char* file) {
        std::optional<json> doc = store().document(SaveData::SettingsFor(file));
        return doc ? *doc : json::object();
    }
};

TEST_F(SaveKeysTest, EveryRowRoundTripsThroughAFreshStoreInItsOwnFileNameAndType) {
    askControlChoice = true; // nothing written before the rows are tried, not even the answered question
    boot();
    engine::Engine& e = engine();
    int rows = 0;
    SaveKeys::ForEachRow([&](const auto& row) {
        ++rows;
        using Row = std::decay_t<decltype(row)>;
        if constexpr (std::is_same_v<Row, PrefKey>) {
            SCOPED_TRACE(row.name);
            EXPECT_FALSE(SaveData::Exists(row));
            EXPECT_EQ(SaveData::Load(row), std::nullopt);
            const int value = row.fallback.value_or(0) + 7;
            SaveData::Save(row, value);
            EXPECT_EQ(SaveData::Load(row), value);
            EXPECT_EQ(e.prefs().getInt(row.name), value);
            // Written through at once unless the row says not.
            EXPECT_EQ(prefsOnDisk(e.prefs().file()).contains(row.name), row.flushOnWrite);
        } else {
            using T = std::decay_t<decltype(*row.fallback)>;
            const SaveKey<T> key = [&] {
                if constexpr (IsFamily<Row>::value) return row.For("Car_Test");
                else return row;
            }();
            SCOPED_TRACE(key.name);
            EXPECT_FALSE(SaveData::Exists(key));
            EXPECT_EQ(SaveData::Load(key), std::nullopt);
            ASSERT_TRUE(SaveData::Save(key, sample<T>()));
            EXPECT_TRUE(SaveData::Exists(key));
            EXPECT_EQ(SaveData::Load(key), sample<T>());
            const json doc = documentOf(key.file);
            ASSERT_TRUE(doc.contains(key.name)) << doc.dump();
            EXPECT_EQ(doc[key.name]["type"], kit::saveTypeName<T>());
        }
    });
    EXPECT_EQ(rows, static_cast<int>(SaveKeys::Describe().size()));

    // The next start reads every value back from disk.
    boot();
    SaveKeys::ForEachRow([&](const auto& row) {
        using Row = std::decay_t<decltype(row)>;
        if constexpr (std::is_same_v<Row, PrefKey>) {
            if (row.flushOnWrite) {
                EXPECT_EQ(SaveData::Load(row), row.fallback.value_or(0) + 7) << row.name;
            }
        } else {
            using T = std::decay_t<decltype(*row.fallback)>;
            if constexpr (IsFamily<Row>::value) EXPECT_EQ(SaveData::Load(row.For("Car_Test")), sample<T>());
            else EXPECT_EQ(SaveData::Load(row), sample<T>()) << row.name;
        }
    });
}

TEST_F(SaveKeysTest, AFirstReadCreatesTheRowsDefaultAndKeepsAStoredValue) {
    boot();
    EXPECT_EQ(SaveData::LoadOrCreate(SaveKeys::medal), 5000);
    EXPECT_EQ(store().tryLoad<std::int32_t>("medal", SaveData::Settings(SaveFile::Mny)), 5000);
    EXPECT_EQ(SaveData::LoadOrCreate(SaveKeys::DrivingCar_Name), std::nullopt);
    EXPECT_TRUE(SaveData::Exists(SaveKeys::DrivingCar_Name));
    EXPECT_EQ(SaveData::LoadOrCreate(SaveKeys::TipsDisplay), 1);
    EXPECT_TRUE(engine().prefs().hasKey("TipsDisplay"));
    // A computed default is the owner's; a stored value wins over either.
    EXPECT_FLOAT_EQ(SaveData::LoadOrCreate(SaveKeys::LessonTime, 0.25f), 0.25f);
    SaveData::Save(SaveKeys::medal, 12);
    EXPECT_EQ(SaveData::LoadOrCreate(SaveKeys::medal), 12);
    // A value of another type is unusable: the default replaces it.
    store().save("isLesson", std::string("yes"), SaveData::Settings(SaveFile::Ply));
    EXPECT_FALSE(SaveData::LoadOrCreate(SaveKeys::isLesson));
    EXPECT_EQ(store().tryLoad<bool>("isLesson", SaveData::Settings(SaveFile::Ply)), false);
}

// A fresh install's first run holds every row that has a fixed default, at that default: the
// components take what they create from the table.
TEST_F(SaveKeysTest, AFreshInstallsFirstRunCreatesEveryFixedDefaultOfTheTable) {
    boot();
    enterGameScene();
    std::vector<std::string> missing;
    int checked = 0;
    SaveKeys::ForEachRow([&](const auto& row) {
        using Row = std::decay_t<decltype(row)>;
        if (!row.fallback) return;
        if constexpr (std::is_same_v<Row, PrefKey>) {
            ++checked;
            if (!SaveData::Exists(row)) missing.push_back(row.name);
            else EXPECT_EQ(SaveData::Load(row), row.fallback) << row.name;
        } else if constexpr (IsFamily<Row>::value) {
            // Every car of the school has its key, at the default.
            int cars = 0;
            const json doc = documentOf(row.file);
            for (auto it = doc.begin(); it != doc.end(); ++it) {
                const std::string& key = it.key();
                if (key.size() <= std::string(row.suffix).size() || !key.ends_with(row.suffix)) continue;
                ++cars;
                const std::string car = key.substr(0, key.size() - std::string(row.suffix).size());
                EXPECT_EQ(SaveData::Load(row.For(car)), row.fallback) << key;
            }
            ++checked;
            EXPECT_GE(cars, 7) << row.Pattern();
        } else {
            ++checked;
            if (!SaveData::Exists(row)) missing.push_back(row.name);
            else EXPECT_EQ(SaveData::Load(row), row.fallback) << row.name;
        }
    });
    EXPECT_GE(checked, 10); // 13 rows have a fixed default today
    // The language switch creates its preference when the pause menu first shows it.
    EXPECT_EQ(missing, std::vector<std::string>{"Settings_Debug_Language"});
}

TEST(SaveKeysTableTest, NoTwoRowsClaimOneKey) {
    struct Family {
        std::string file, prefix, suffix, pattern;
    };
    std::map<std::pair<std::string, std::string>, std::string> fixed; // (file, name) -> type
    std::vector<Family> families;
    std::set<std::string> prefs;
    SaveKeys::ForEachRow([&](const auto& row) {
        using Row = std::decay_t<decltype(row)>;
        if constexpr (std::is_same_v<Row, PrefKey>) {
            EXPECT_TRUE(prefs.insert(row.name).second) << "preference " << row.name << " twice";
        } else {
            using T = std::decay_t<decltype(*row.fallback)>;
            if constexpr (IsFamily<Row>::value) {
                EXPECT_TRUE(*row.prefix || *row.suffix) << "a family needs a fixed part";
                families.push_back({row.file, row.prefix, row.suffix, row.Pattern()});
            } else {
                const auto [it, fresh] = fixed.emplace(std::pair{std::string(row.file), row.name}, kit::saveTypeName<T>());
                EXPECT_TRUE(fresh) << row.name << " in " << row.file << " is claimed as " << it->second << " and as "
                                   << kit::saveTypeName<T>();
            }
        }
    });
    auto matches = [](const Family& f, const std::string& name) {
        return name.size() > f.prefix.size() + f.suffix.size() && name.starts_with(f.prefix) &&
               name.ends_with(f.suffix);
    };
    for (std::size_t i = 0; i < families.size(); ++i) {
        for (const auto& [where, type] : fixed)
            EXPECT_FALSE(where.first == families[i].file && matches(families[i], where.second))
                << where.second << " would be read by " << families[i].pattern;
        for (std::size_t j = i + 1; j < families.size(); ++j) {
            const Family &a = families[i], &b = families[j];
            // Two families of one file overlap when one's fixed parts fit inside the other's.
            const bool overlap = a.file == b.file && (a.prefix.starts_with(b.prefix) || b.prefix.starts_with(a.prefix)) &&
                                 (a.suffix.ends_with(b.suffix) || b.suffix.ends_with(a.suffix));
            EXPECT_FALSE(overlap) << a.pattern << " and " << b.pattern << " in " << a.file;
        }
    }
    // The table knows the files a delete-all removes, and nothing else.
    std::set<std::string> files(std::begin(SaveFile::All), std::end(SaveFile::All));
    for (const auto& [where, type] : fixed) EXPECT_TRUE(files.count(where.first)) << where.first;
    for (const Family& f : families) EXPECT_TRUE(files.count(f.file)) << f.file;
}

class OldSaveTest : public SaveKeysTest {
protected:
    void copyOldSave() {
        const fs::path from = fs::path(VELMORA_SOURCE_DIR) / "tests/game/fixtures/old-save";
        fs::copy(from, dir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // The row whose key this is, as (type, file), or nothing.
    static std::optional<std::pair<std::string, std::string>> rowOf(const std::string& file, const std::string& key) {
        std::optional<std::pair<std::string, std::string>> found;
        SaveKeys::ForEachRow([&](const auto& row) {
            using Row = std::decay_t<decltype(row)>;
            if constexpr (!std::is_same_v<Row, PrefKey>) {
                using T = std::decay_t<decltype(*row.fallback)>;
                if (file != row.file) return;
                bool hit = false;
                if constexpr (IsFamily<Row>::value) {
                    const std::string prefix = row.prefix, suffix = row.suffix;
                    hit = key.size() > prefix.size() + suffix.size() && key.starts_with(prefix) && key.ends_with(suffix);
                } else {
                    hit = key == row.name;
                }
                if (hit) found = std::pair{std::string(kit::saveTypeName<T>()), std::string(row.file)};
            }
        });
        return found;
    }
};

TEST_F(OldSaveTest, EveryKeyItHoldsIsARowOfTheSameFileAndType) {
    copyOldSave();
    boot();
    int keys = 0;
    for (const char* file : SaveFile::All) {
        const json doc = documentOf(file);
        EXPECT_FALSE(doc.empty()) << file;
        for (const auto& [key, entry] : doc.items()) {
            ++keys;
            const auto row = rowOf(file, key);
            if (!row) {
                ADD_FAILURE() << key << " in " << file << " has no row";
                continue;
            }
            EXPECT_EQ(row->first, entry["type"].get<std::string>()) << key << " in " << file;
        }
    }
    EXPECT_EQ(keys, 46); // 22 of the game's own, 24 of its seven cars
    std::set<std::string> prefNames;
    SaveKeys::ForEachRow([&](const auto& row) {
        if constexpr (std::is_same_v<std::decay_t<decltype(row)>, PrefKey>) prefNames.insert(row.name);
    });
    const json prefs = prefsOnDisk(dir() / "prefs.json");
    EXPECT_GE(prefs.size(), 6u);
    for (auto it = prefs.begin(); it != prefs.end(); ++it)
        EXPECT_TRUE(prefNames.count(it.key())) << "preference " << it.key() << " has no row";
}

TEST_F(OldSaveTest, LoadsIntoTheSameGame) {
    copyOldSave();
    boot();
    Scene_Game& game = enterGameScene();

    EXPECT_EQ(MedalWallet::Balance(), 19500);
    EXPECT_EQ(game.medal_txt->text, "19500");
    const Manager_Lesson* lessons = Manager_Lesson::Instance();
    ASSERT_NE(lessons, nullptr);
    for (const char* id : {"000", "001", "002", "004", "013"}) EXPECT_TRUE(lessons->CheckDoneLesson(id)) << id;
    EXPECT_FALSE(lessons->CheckDoneLesson("003"));
    const Manager_Mission* missions = Manager_Mission::Instance();
    ASSERT_NE(missions, nullptr);
    for (const char* id : {"0001", "0004", "0011"}) EXPECT_TRUE(missions->CheckDoneMission(id)) << id;
    EXPECT_TRUE(game.isLesson);
    EXPECT_NEAR(game.LessonTime, 1670.4f, 0.1f);
    const Manager_Driving* driving = Manager_Driving::Instance();
    ASSERT_NE(driving, nullptr);
    EXPECT_EQ(driving->DrivingCar_Name, std::optional<std::string>("LessonCar_Entry"));
    EXPECT_EQ(driving->LessonCarNum, 0);
    ASSERT_TRUE(CourseBests::Load("013").has_value());
    EXPECT_NEAR(*CourseBests::Load("013"), 29.02f, 0.01f);
    EXPECT_EQ(Manager_Game::Instance()->CharaID, 0);

    // The settings changed on the pause menu: the stick layout, hints off, sound off, English.
    EXPECT_EQ(game.ControlDriveMode, 3);
    EXPECT_EQ(game.TipsDisplay, 0);
    EXPECT_EQ(Manager_Sounds::Instance()->isSound, 0);
    EXPECT_EQ(Manager_Game::IsDeviceLanguage(), "English");
}

} // namespace
} // namespace Velmora
