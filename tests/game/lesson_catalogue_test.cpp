// The lesson catalogue: first run, merging saved marks by row, paying once, the medal
// guard, lesson "004"'s late announcement, and the course names.
#include "game_fixture.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "kit/save/save_codec.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/core/SaveData.h"
#include "game/lessons/Manager_Lesson.h"

namespace Velmora {
namespace {

// Exercises the lesson table through a scene that holds nothing but its manager, with the real
// save store underneath. The manager merges the saved table when it is created, so a test that
// needs particular saved data writes it after boot() and before create(). Completing a lesson then
// needs a readable medal balance, and changes the balance, the mark, the events and the sounds
// together. Restarting on the same save directory shows what was really stored.
class LessonCatalogueTest : public testing::GameFixture {
protected:
    // Loads the start scene first and then the small one, so the manager has been created by the
    // time Instance() is read.
    Manager_Lesson& create() {
        engine().loadSceneNow("Scene_Init");
        engine().registerScene("Lessons", [](engine::Scene& s) { s.createObject("ML").addComponent<Manager_Lesson>(); });
        engine().loadSceneNow("Lessons");
        return *Manager_Lesson::Instance();
    }
    kit::SaveSettings ply() { return SaveData::Settings(SaveFile::Ply); }
    kit::SaveSettings mny() { return SaveData::Settings(SaveFile::Mny); }
};

TEST_F(LessonCatalogueTest, FirstRunSavesTheTableAndLevelZero) {
    boot();
    Manager_Lesson& lessons = create();
    ASSERT_EQ(lessons.LessonList.size(), 20u);
    int total = 0;
    // Column 3 holds a lesson's reward as text. The sum guards the payout of the whole table, so
    // changing one reward must be balanced elsewhere or changed here too.
    for (const auto& row : lessons.LessonList) total += std::stoi(row[3]);
    EXPECT_EQ(total, 100000);
    EXPECT_EQ(store().load<std::int32_t>("LicenseLevel", ply()), 0);
    EXPECT_EQ(store().load<kit::StringGrid>("LessonList", ply()), lessons.LessonList);
    const auto* awake = events->find("Manager_Lesson_Awake");
    ASSERT_NE(awake, nullptr);
    EXPECT_EQ(std::get<int>(awake->params.at("Get_Lessons")), 0);
    EXPECT_EQ(std::get<int>(awake->params.at("Total_Lessons")), 20);
}

TEST_F(LessonCatalogueTest, CompletingPaysOnceMarksSavesAndAnnounces) {
    boot();
    store().save("medal", std::int32_t{5000}, mny());
    Manager_Lesson& lessons = create();
    lessons.SetDoneLesson("019");
    // The repeated call must pay nothing: 5000 + 20000 gives 25000, where a second payment would
    // give 45000.
    lessons.SetDoneLesson("019");
    EXPECT_EQ(store().load<std::int32_t>("medal", mny()), 25000);
    EXPECT_TRUE(lessons.CheckDoneLesson("019"));
    EXPECT_EQ(lessons.CalcDoneLesson(false), 1);
    EXPECT_EQ(events->count("Done_Lesson_019"), 1);
    EXPECT_EQ(plays("se7"), 1);

    // "004" pays and reports but its sound and popup wait for the result screen.
    lessons.SetDoneLesson("004");
    EXPECT_EQ(store().load<std::int32_t>("medal", mny()), 30000);
    EXPECT_EQ(events->count("Done_Lesson_004"), 1);
    EXPECT_EQ(plays("se7"), 1);
    lessons.ShowPopupFor004();
    EXPECT_EQ(plays("se7"), 2);

    // A new engine reads the marks back from disk, so these checks cover saving as well as the
    // state in memory.
    stop();
    boot();
    Manager_Lesson& again = create();
    EXPECT_TRUE(again.CheckDoneLesson("019"));
    EXPECT_TRUE(again.CheckDoneLesson("004"));
    EXPECT_FALSE(again.CheckDoneLesson("000"));
}

TEST_F(LessonCatalogueTest, WithoutAMedalBalanceNothingIsPaidOrMarked) {
    boot();
    Manager_Lesson& lessons = create();
    // With no "medal" value stored, the lesson is refused with a sound and stays open, so it can
    // still be completed and paid once a balance exists.
    lessons.SetDoneLesson("000");
    EXPECT_FALSE(lessons.CheckDoneLesson("000"));
    EXPECT_EQ(plays("se2"), 1);
    store().save("medal", std::int32_t{10}, mny());
    lessons.SetDoneLesson("000");
    EXPECT_TRUE(lessons.CheckDoneLesson("000"));
    EXPECT_EQ(store().load<std::int32_t>("medal", mny()), 1010);
}

TEST_F(LessonCatalogueTest, SavedTablesOfTheWrongShapeMergeOnlyWhatFits) {
    struct Case {
        const char* name;
        kit::StringGrid saved;
        std::vector<int> doneRows;
    };
    // The third cell decides: "init" means open, anything else is the time of completion. The "1"
    // in the second cell marks nothing, as both sample rows have it.
    const std::vector<std::string> done{"000", "1", "2026/01/01 10:00:00", "1000", "x", "y", "z"};
    const std::vector<std::string> open{"001", "1", "init", "1500", "x", "y", "z"};
    // Rows are matched by position and not by id. The 25 copies of "000" therefore mark all 20
    // lessons and the five extra rows are dropped, and in the third case a row with id "000" marks
    // lesson 1.
    const Case cases[] = {
        {"fewer rows", {done, open}, {0}},
        {"more rows", kit::StringGrid(25, done), {0, 1, 2, 19}},
        {"too few columns", {{"000", "1"}, done}, {1}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        boot();
        store().save("LessonList", c.saved, ply());
        engine::ScopedLogCapture log;
        Manager_Lesson& lessons = create();
        ASSERT_EQ(lessons.LessonList.size(), 20u) << c.name;
        for (int row : c.doneRows) EXPECT_NE(lessons.LessonList[row][2], "init") << c.name << " row " << row;
        // The long table lists only four sample rows in doneRows, so its count is given as 20.
        // Comparing with a std::string compares the text and not the pointers.
        EXPECT_EQ(lessons.CalcDoneLesson(false), c.name == std::string("more rows") ? 20 : static_cast<int>(c.doneRows.size()))
            << c.name;
        // The saved rows hold "y" in this column, which must not replace the built-in name.
        EXPECT_EQ(lessons.LessonList[5][5], "Driving at 50 km/h") << "names always come from the built-in table";
        stop();
        // The next case boots on the same directory, so the save is deleted once the engine has
        // stopped; otherwise this table would carry over.
        std::filesystem::remove_all(dir() / "ud");
    }
}

TEST_F(LessonCatalogueTest, CellsThatAreNotTextCostOnlyTheirOwnRows) {
    boot();
    // The engine is stopped while the save file is replaced from outside; the boot further down is
    // the one that reads it.
    stop();
    // A table written by something else: row 1's mark is a number, row 2 is not a list.
    const nlohmann::json doc = {
        {"LessonList",
         {{"type", "stringgrid"},
          {"value", {{"000", "1", "2026/01/01 10:00:00"}, {"001", "1", 12345}, "broken", {"003", "1", "2026/01/02"}}}}}};
    const auto key = kit::SaveCodec::newKey(build.savePassword, 1000);
    ASSERT_TRUE(key);
    const auto bytes = kit::SaveCodec::encodeEncrypted(doc.dump(), *key, "ud/ply.es3");
    ASSERT_TRUE(bytes);
    std::filesystem::create_directories(dir() / "ud");
    // The stream is a temporary and closes at the end of this statement, so the bytes are on disk
    // before the next boot.
    std::ofstream(dir() / "ud/ply.es3", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));

    boot();
    engine::ScopedLogCapture log;
    Manager_Lesson& lessons = create();
    // Rows 0 and 3 are accepted with just three cells, since the merge needs nothing beyond the
    // completion time.
    EXPECT_TRUE(lessons.CheckDoneLesson("000"));
    EXPECT_FALSE(lessons.CheckDoneLesson("001"));
    EXPECT_FALSE(lessons.CheckDoneLesson("002"));
    EXPECT_TRUE(lessons.CheckDoneLesson("003"));
    EXPECT_TRUE(log.sink.contains("not text"));
}

TEST_F(LessonCatalogueTest, AMedalSavedAsTextIsRefusedCleanly) {
    boot();
    // The value exists but is text, so reading it as a number fails. The lesson stays open, as it
    // does with no balance at all, and the log names the key.
    store().save("medal", std::string("lots"), mny());
    engine::ScopedLogCapture log;
    Manager_Lesson& lessons = create();
    lessons.SetDoneLesson("000");
    EXPECT_FALSE(lessons.CheckDoneLesson("000"));
    EXPECT_TRUE(log.sink.contains("medal"));
}

// The lookup is static, so no engine is booted. Ids without a course name of their own, including
// the empty one, give "default".
TEST(LessonCourseNameTest, CourseNamesForAnalytics) {
    const std::pair<const char*, const char*> cases[] = {
        {"013", "Crank"}, {"014", "Curves"}, {"015", "Waves"}, {"017", "Spring"}, {"018", "Mountain"},
        {"019", "CstCanyon"}, {"020", "DoubleLoop"}, {"016", "default"}, {"011", "default"}, {"", "default"},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(Manager_Lesson::GetCourseName(id), name) << id;
}

TEST_F(LessonCatalogueTest, AllDoneOnlyAfterEveryLesson) {
    boot();
    store().save("medal", std::int32_t{0}, mny());
    Manager_Lesson& lessons = create();
    // Ids run from "000" to "019", so "020" lies outside the table and counts as not done.
    EXPECT_FALSE(lessons.CheckDoneLesson("020"));
    for (int i = 0; i < 20; ++i) {
        // Asked before each completion, so the last time 19 of the 20 lessons are done and the
        // answer must still be no.
        EXPECT_FALSE(lessons.CheckDoneLessonAll());
        // Three digits and the terminating null fill the four characters exactly.
        char id[4];
        std::snprintf(id, sizeof id, "%03d", i);
        lessons.SetDoneLesson(id);
    }
    EXPECT_TRUE(lessons.CheckDoneLessonAll());
    EXPECT_EQ(lessons.CalcDoneLesson(false), 20);
    EXPECT_EQ(store().load<std::int32_t>("medal", mny()), 100000);
}

} // namespace
} // namespace Velmora
