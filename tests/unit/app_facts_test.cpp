// Preferences, app facts and seeded random: the small services every component leans on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/app_info.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/random.h"

namespace fs = std::filesystem;

namespace {

// The process id in the folder name keeps test processes that run at the same time apart. Within
// one process the tests share the folder, so each passes its own file name. Creating a folder that
// already exists is no error.
fs::path tempFile(const char* name) {
    const fs::path dir = fs::temp_directory_path() / ("velmora-prefs-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

TEST(PreferencesTest, MissingKeysReadZeroAndFlushedValuesSurvive) {
    const fs::path file = tempFile("prefs.json");
    // A file from an earlier process with the same id would break the missing-key checks. Removing
    // a file that is not there just returns false.
    fs::remove(file);
    {
        engine::PreferenceStore prefs(file);
        EXPECT_FALSE(prefs.hasKey("isSound"));
        EXPECT_EQ(prefs.getInt("isSound"), 0);
        prefs.setInt("isSound", 2);
        prefs.setInt("QualityLv", 3);
        ASSERT_TRUE(prefs.flush());
    }
    // The first store ended with its scope, so the values read here can come from nowhere but the
    // file.
    engine::PreferenceStore again(file);
    EXPECT_EQ(again.getInt("isSound"), 2);
    EXPECT_EQ(again.getInt("QualityLv"), 3);
    again.deleteAll();
    EXPECT_FALSE(again.hasKey("isSound"));
    // The scan covers the whole shared folder, so a temp file of any store in this process would
    // show up, not just one of prefs.json.
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "no temp file left behind";
}

TEST(PreferencesTest, TempFilesLeftByACrashGoAtStart) {
    const fs::path file = tempFile("crashed.json");
    std::ofstream(file, std::ios::trunc) << R"({"TipsDisplay": 1})";
    // The leftover carries the full name of the preferences file plus a suffix and stops in the
    // middle of a key, like a write cut short. The store must remove it in its constructor and
    // still read the intact file beside it.
    std::ofstream(file.string() + ".tmp-77-0-0") << "{\"Tips";
    engine::PreferenceStore prefs(file);
    EXPECT_EQ(prefs.getInt("TipsDisplay"), 1);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp-77-0-0"));
}

TEST(PreferencesTest, DamagedFileIsLoggedTreatedAsEmptyAndRewrittenOnFlush) {
    const fs::path file = tempFile("damaged.json");
    std::ofstream(file, std::ios::trunc) << "{\"isSound\": 2, \"Tips";
    // The capture has to exist before the store, because the file is read and the damage logged
    // during construction.
    engine::ScopedLogCapture log;
    engine::PreferenceStore prefs(file);
    EXPECT_TRUE(log.sink.contains("Preferences file is damaged"));
    // The isSound entry was complete before the cut, yet it is not rescued: a file that does not
    // parse gives no keys.
    EXPECT_FALSE(prefs.hasKey("isSound"));
    prefs.setInt("TipsDisplay", 1);
    ASSERT_TRUE(prefs.flush());
    engine::PreferenceStore reread(file);
    EXPECT_EQ(reread.getInt("TipsDisplay"), 1);
    // One capture spans both stores, so a count of 1 means the first complained and the reread did
    // not.
    EXPECT_EQ(log.sink.count("damaged"), 1) << "the rewritten file reads cleanly";
}

TEST(PreferencesTest, ValuesThatAreNotIntsAreIgnoredOneByOne) {
    const fs::path file = tempFile("mixed.json");
    // The numbers sit on and just past the limits of int: 2147483647 is kept, 2147483648 is not.
    // Cut down to 32 bits, u64max would turn into -1 and i64min into 0, so the range has to be
    // checked before narrowing.
    std::ofstream(file, std::ios::trunc) << R"({"isSound": "loud", "QualityLv": 3, "big": 99999999999,
        "u64max": 18446744073709551615, "i64min": -9223372036854775808, "top": 2147483647, "bottom": -2147483648,
        "above": 2147483648, "real": 1.5})";
    engine::ScopedLogCapture log;
    engine::PreferenceStore prefs(file);
    EXPECT_EQ(prefs.getInt("QualityLv"), 3);
    EXPECT_EQ(prefs.getInt("top"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(prefs.getInt("bottom"), -2147483647 - 1);
    for (const char* missing : {"isSound", "big", "u64max", "i64min", "above", "real"})
        EXPECT_FALSE(prefs.hasKey(missing)) << missing << " read as " << prefs.getInt(missing);
    // One line for each of the six names in the loop above; the three good values add none.
    EXPECT_EQ(log.sink.count("is not an int"), 6);
}

TEST(AppInfoTest, LanguageNamesFromLocalesAndPlainNames) {
    // Matching on the first two letters would not do: "jabberwocky" begins with "ja" but is
    // unknown, while "ja" counts alone or before a separator, as in "ja_JP".
    const std::pair<const char*, const char*> cases[] = {
        {"ja_JP.UTF-8", "Japanese"}, {"ja", "Japanese"},   {"japanese", "Japanese"}, {"Japanese", "Japanese"},
        {"en_GB.UTF-8", "English"},  {"fr_FR", "French"},  {"French", "French"},     {"de-DE", "German"},
        {"jabberwocky", "Unknown"},  {"x", "Unknown"},     {"", "Unknown"},
    };
    for (const auto& [locale, name] : cases) EXPECT_EQ(engine::AppInfo::languageFromLocale(locale), name) << locale;
}

TEST(AppInfoTest, OnlyHttpAndHttpsLinksAreOpened) {
    // The scheme alone does not decide: a space or a line break turns down an address that starts
    // with https.
    const std::pair<const char*, bool> cases[] = {
        {"https://velmora.example/store", true}, {"http://velmora.example", true},
        {"file:///etc/passwd", false},           {"javascript:alert(1)", false},
        {"https://x.example/a b", false},        {"https://x.example/\n--flag", false},
        {"; rm -rf ~", false},                   {"", false},
    };
    for (const auto& [url, safe] : cases) EXPECT_EQ(engine::AppInfo::isSafeUrl(url), safe) << url;

    engine::AppInfo app;
    std::vector<std::string> opened;
    // Records the address instead of launching anything. After two openUrl calls the list holds
    // one entry, so the refused address never got here.
    app.setUrlOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    EXPECT_FALSE(app.openUrl("file:///etc/passwd"));
    EXPECT_TRUE(app.openUrl("https://velmora.example/store"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://velmora.example/store"});
}

TEST(AppInfoTest, TheClockCanBePinned) {
    engine::AppInfo app;
    app.setClock([] { return engine::LocalDateTime{2026, 4, 1, 9, 5, 7}; });
    EXPECT_EQ(app.now().day, 1);
    // Single digits are padded: month 4 prints as "04" and second 7 as "07".
    EXPECT_EQ(app.now().toString(), "2026/04/01 09:05:07");
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // Two seeds may agree on a single draw by chance, so one difference in a hundred draws is
        // enough.
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.range(5, 5), 5) << "an empty range gives its lower end";
}

} // namespace
