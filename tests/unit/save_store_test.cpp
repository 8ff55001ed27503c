// The save store's contract as the game relies on it: typed round trips across runs, reads
// that see unflushed writes, clean failures for wrong types and bad paths, delete ordering,
// and encrypted bytes that hide keys and values.
#include "engine/core/log.h"
#include "kit/save/save_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Default password of the stores opened through options(), and the text that must not show up in
// logged errors.
constexpr const char* kPassword = "Store-Test-Pw-5521";

class SaveStoreTest : public ::testing::Test {
protected:
    // The data folder sits one level below m_root, so a path such as "../x.es3" that got out would
    // land in m_root, where the test can look for it and TearDown removes it.
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("velmora-save-store-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(dataDir());
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path dataDir() const { return m_root / "data"; }
    // Calls that pass no settings use this file and password. Tests that need other writer or
    // inspect behaviour change a copy.
    kit::SaveStoreOptions options() const {
        kit::SaveStoreOptions o;
        o.defaultFile = "SaveData.es3";
        o.defaultPassword = kPassword;
        return o;
    }
    // Each call builds a new store over the same folder, which stands for another run of the game.
    // It sees only what is on disk, so the earlier store must be flushed or destroyed first.
    std::unique_ptr<kit::SaveStore> open() { return std::make_unique<kit::SaveStore>(dataDir(), options()); }
    // Reads the disk and not the store, so flush first. A missing file gives an empty string.
    std::string bytesOf(const std::string& rel) const {
        std::ifstream in(dataDir() / rel, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_root;
};

// Defaults are picked at the edges of each type, because expectAll compares for exact equality and
// leaves no room for rounding or reshaping.
struct AllTypes {
    // The smallest 32-bit integer. It is written as a subtraction because 2147483648 does not fit
    // an int before the minus sign is applied.
    std::int32_t coins = -2147483647 - 1;
    bool tutorialDone = true;
    // 0.1 has no exact binary form, so this fails if the text form of a float drops digits.
    float volume = 0.1f;
    // Ends in a three-byte UTF-8 character, so non-ASCII text has to survive too.
    std::string name = "Aki \xE3\x81\x82";
    std::optional<std::string> nickname; // null
    kit::DateTime lastPlayed{2026, 12, 22, 20, 13, 5};
    glm::vec3 spawn{1.5f, -52.25f, 1e-7f};
    // Rows of three, zero and two cells, one of them an empty string: row lengths and empty cells
    // must be kept, not padded or dropped.
    kit::StringGrid grid{{"a", "b", "c"}, {}, {"", "x"}};
    kit::TransformRecord car{{10.0f, 52.5f, -3.0f}, glm::angleAxis(glm::radians(37.0f), glm::vec3(0, 1, 0)), {1, 2, 3}};
};

// The stored type follows from the type of each argument, so keys and types here must stay in step
// with expectAll.
void saveAll(kit::SaveStore& store, const AllTypes& v, const kit::SaveSettings& s) {
    EXPECT_TRUE(store.save("coins", v.coins, s));
    EXPECT_TRUE(store.save("tutorialDone", v.tutorialDone, s));
    EXPECT_TRUE(store.save("volume", v.volume, s));
    EXPECT_TRUE(store.save("name", v.name, s));
    EXPECT_TRUE(store.save("nickname", v.nickname, s));
    EXPECT_TRUE(store.save("lastPlayed", v.lastPlayed, s));
    EXPECT_TRUE(store.save("spawn", v.spawn, s));
    EXPECT_TRUE(store.save("grid", v.grid, s));
    EXPECT_TRUE(store.save("car", v.car, s));
}

// Each load returns an optional, and comparing it with a plain value fails when it is empty, so a
// missing key and a wrong value are both caught.
void expectAll(kit::SaveStore& store, const AllTypes& v, const kit::SaveSettings& s) {
    EXPECT_EQ(store.load<std::int32_t>("coins", s), v.coins);
    EXPECT_EQ(store.load<bool>("tutorialDone", s), v.tutorialDone);
    EXPECT_EQ(store.load<float>("volume", s), v.volume);
    EXPECT_EQ(store.load<std::string>("name", s), v.name);
    // Two layers: the outer optional says whether the key could be read as this type, the inner
    // one whether the stored value is null. A saved null must give a filled outer and an empty
    // inner optional.
    auto nick = store.load<std::optional<std::string>>("nickname", s);
    ASSERT_TRUE(nick.has_value());
    EXPECT_FALSE(nick->has_value());
    EXPECT_EQ(store.load<kit::DateTime>("lastPlayed", s), v.lastPlayed);
    EXPECT_EQ(store.load<glm::vec3>("spawn", s), v.spawn);
    EXPECT_EQ(store.load<kit::StringGrid>("grid", s), v.grid);
    EXPECT_EQ(store.load<kit::TransformRecord>("car", s), v.car);
}

TEST_F(SaveStoreTest, EveryTypeSurvivesAFreshStore) {
    const AllTypes values;
    const kit::SaveSettings plain{"slots/plain.es3", false, ""};
    // A third file under its own password, so one store has to handle differently protected files
    // side by side.
    const kit::SaveSettings other = kit::gameSaveSettings("Lesson.es3", "another-build-pw");
    {
        auto store = open();
        saveAll(*store, values, store->defaultSettings());
        saveAll(*store, values, plain);
        saveAll(*store, values, other);
    } // destructor flushes
    // Begins after the writing store is gone, so the check for no errors covers the reading run
    // alone.
    engine::ScopedLogCapture log;
    auto store = open();
    for (const auto& s : {store->defaultSettings(), plain, other}) {
        SCOPED_TRACE(s.path);
        expectAll(*store, values, s);
    }
    EXPECT_TRUE(log.sink.errors().empty());
    // The comparison is order-sensitive: paths come relative to the data folder, with the
    // subfolder included.
    EXPECT_EQ(store->listFiles(), (std::vector<std::string>{"Lesson.es3", "SaveData.es3", "slots/plain.es3"}));
}

TEST_F(SaveStoreTest, ReadsSeeTheLatestWriteBeforeFlush) {
    auto store = open();
    for (std::int32_t i = 0; i < 200; ++i) {
        ASSERT_TRUE(store->save("lap", i));
        // No flush happens inside the loop, so each value must be visible while its write may
        // still be waiting.
        ASSERT_EQ(store->load<std::int32_t>("lap"), i);
    }
    EXPECT_TRUE(store->keyExists("lap"));
    store->flush();
    // The second store opens while the first is still alive and reads from disk, which is why the
    // flush has to come first. The loop ends at i = 199.
    EXPECT_EQ(open()->load<std::int32_t>("lap"), 199);
}

// Saves wait as typed values until the writer folds them into the document: reads must see the
// latest of them whether the writer is folding at the same time or held back (a writer that
// looks only once an hour, with far more saves waiting than are kept one by one), a key that
// changes type reads as its new type only, and the last value of every key is what lands.
TEST_F(SaveStoreTest, ReadsSeeUnfoldedSavesInOrderAndTheLastOfEachKeyLands) {
    // 0 ms lets the writer fold while saves arrive; 3,600,000 ms is one hour, so its own polling
    // will not come round during the test.
    for (const auto poll : {std::chrono::milliseconds(0), std::chrono::milliseconds(3'600'000)}) {
        SCOPED_TRACE("writer poll " + std::to_string(poll.count()) + " ms");
        // SetUp runs once per test and not once per pass, so the second pass must clear the first
        // one's file itself.
        fs::remove_all(dataDir());
        fs::create_directories(dataDir());
        kit::SaveStoreOptions o = options();
        o.writerPoll = poll;
        o.writerPollFor = std::chrono::milliseconds(3'600'000);
        auto store = std::make_unique<kit::SaveStore>(dataDir(), o);
        engine::ScopedLogCapture log;
        constexpr std::int32_t kSaves = 1000;
        for (std::int32_t i = 1; i <= kSaves; ++i) {
            ASSERT_TRUE(store->save("lap", i));
            ASSERT_TRUE(store->save("where", glm::vec3(float(i), 0.0f, -float(i))));
            // Odd rounds store an int and even rounds a string under one key. After round 2 the
            // key reads as "2", and the int from round 1 must no longer be found. kSaves is even,
            // so the final type is string, which the checks after the loop rely on.
            ASSERT_TRUE((i % 2) ? store->save("kind", i) : store->save("kind", std::to_string(i)));
            ASSERT_EQ(store->load<std::int32_t>("lap"), i);
            ASSERT_EQ(store->load<glm::vec3>("where"), glm::vec3(float(i), 0.0f, -float(i)));
            if (i % 2) {
                ASSERT_EQ(store->load<std::int32_t>("kind"), i);
                ASSERT_FALSE(store->load<std::string>("kind").has_value());
            } else {
                ASSERT_EQ(store->load<std::string>("kind"), std::to_string(i));
                ASSERT_FALSE(store->load<std::int32_t>("kind").has_value());
            }
        }
        // Asked for before any flush, so the document must already include the saves still
        // waiting.
        const auto doc = store->document(kit::SaveSettings{"SaveData.es3", true, kPassword});
        ASSERT_TRUE(doc.has_value());
        EXPECT_EQ((*doc)["lap"]["value"], kSaves);
        EXPECT_EQ((*doc)["kind"]["type"], "string");
        // Has to make the writer act at once even in the pass with the one-hour poll.
        ASSERT_TRUE(store->flush());
        store.reset();
        auto reopened = open();
        EXPECT_EQ(reopened->load<std::int32_t>("lap"), kSaves);
        EXPECT_EQ(reopened->load<glm::vec3>("where"), glm::vec3(float(kSaves), 0.0f, -float(kSaves)));
        EXPECT_EQ(reopened->load<std::string>("kind"), std::to_string(kSaves));
    }
}

// A game's store has a writer that looks for saves by itself while they keep coming, and
// sleeps after a quiet stretch: saves land without a flush in both states.
TEST_F(SaveStoreTest, APollingWriterLandsSavesByItselfAndWakesAfterAQuietStretch) {
    kit::SaveStoreOptions o = options();
    o.writerPoll = std::chrono::milliseconds(20);
    // The writer stops polling after 150 ms without saves; the 400 ms pause below is chosen to
    // exceed that.
    o.writerPollFor = std::chrono::milliseconds(150);
    kit::SaveStore store(dataDir(), o);
    kit::SaveStoreOptions look = options();
    // The observer must not write or move anything in a folder that the live store is using.
    look.inspectOnly = true;
    // Builds a new inspecting store on every try, so the value can only come from disk. With 500
    // tries and 10 ms between them it waits at least five seconds before giving up.
    auto landed = [&](std::int32_t medal) {
        for (int i = 0; i < 500; ++i) {
            if (kit::SaveStore(dataDir(), look).tryLoad<std::int32_t>("medal") == medal) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    ASSERT_TRUE(store.save("medal", 1));
    EXPECT_TRUE(landed(1)) << "while polling";
    std::this_thread::sleep_for(std::chrono::milliseconds(400)); // past the polling stretch: asleep
    ASSERT_TRUE(store.save("medal", 2));
    EXPECT_TRUE(landed(2)) << "woken from its sleep";
    // Once the value has been seen on disk, no file may still count as waiting.
    EXPECT_TRUE(store.pendingFiles().empty());
}

// The writer encodes a snapshot it shares with the store; saves made while it writes must go
// into a copy. Every landed file holds a pair saved together in one piece (b trails a by at
// most the one save between them), and the last pair lands in the end.
TEST_F(SaveStoreTest, SavesDuringAWriteNeverChangeTheSnapshotBeingWritten) {
    engine::ScopedLogCapture log;
    kit::SaveStoreOptions o = options();
    // Makes each landed write log its document as JSON, which lets the test examine the
    // intermediate files and not just the last one.
    o.logLandedWrites = true;
    auto store = std::make_unique<kit::SaveStore>(dataDir(), o);
    const std::string pad(2000, 'p'); // writes take a while, so many saves meet a write
    constexpr int kSaves = 3000;
    for (int i = 1; i <= kSaves; ++i) {
        const std::string n = std::to_string(i);
        // The order matters: a is saved before b, so a snapshot taken between the two holds a = i
        // with b = i - 1, and one taken after both holds equal numbers. Any other pair means a
        // snapshot changed while it was being written.
        ASSERT_TRUE(store->save("a", n + pad));
        ASSERT_TRUE(store->save("b", n + pad));
    }
    ASSERT_TRUE(store->flush());
    // Destroys the store before the log is read, so its writer adds no more lines.
    store.reset();
    int landed = 0;
    for (const std::string& line : log.sink.lines()) {
        const std::string prefix = "SaveStore: saved SaveData.es3 ";
        // Searching backwards from position 0 can match only at the start, so this skips lines
        // that do not begin with the prefix.
        if (line.rfind(prefix, 0) != 0) continue;
        const nlohmann::json doc = nlohmann::json::parse(line.substr(prefix.size()));
        // Parsing stops at the first 'p', so "12ppp..." gives 12.
        const int a = std::stoi(doc["a"]["value"].get<std::string>());
        // The first snapshot may fall between the very first two saves, when b does not exist yet.
        // Counting it as 0 fits the rule, since a is then 1.
        const int b = doc.contains("b") ? std::stoi(doc["b"]["value"].get<std::string>()) : 0;
        EXPECT_TRUE(b == a || b == a - 1) << "a " << a << ", b " << b;
        ++landed;
    }
    // Without a landed line the loop above would have checked nothing and still passed.
    EXPECT_GE(landed, 1);
    EXPECT_EQ(open()->load<std::string>("b"), std::to_string(kSaves) + pad);
}

// Asking for a key, or flushing with nothing saved, must not leave an empty file behind.
TEST_F(SaveStoreTest, MissingFileHasNoKeysAndIsNotCreated) {
    auto store = open();
    EXPECT_FALSE(store->keyExists("medal"));
    EXPECT_FALSE(store->keyExists("medal", kit::gameSaveSettings("Other.es3", kPassword)));
    store->flush();
    EXPECT_TRUE(fs::is_empty(dataDir()));
}

TEST_F(SaveStoreTest, WrongOrMissingTypeIsACleanLoggedFailure) {
    {
        // The scope ends with the destructor's flush, so the store opened next reads these values
        // from disk.
        auto store = open();
        store->save("medal", "gold");
        store->save("nickname", std::optional<std::string>{});
        store->save("vec", glm::vec3(1, 2, 3));
    }
    auto store = open();
    engine::ScopedLogCapture log;
    // Five failing loads follow, each logging exactly one error. The indexes checked later depend
    // on this order: 0 is the int read of "medal", 4 is "absent".
    EXPECT_EQ(store->load<std::int32_t>("medal"), std::nullopt);
    EXPECT_EQ(store->load<bool>("medal"), std::nullopt);
    EXPECT_EQ(store->load<kit::TransformRecord>("vec"), std::nullopt);
    EXPECT_EQ(store->load<std::string>("nickname"), std::nullopt); // stored null is no string
    EXPECT_EQ(store->load<float>("absent"), std::nullopt);
    const auto errors = log.sink.errors();
    ASSERT_EQ(errors.size(), 5u);
    for (const auto& line : errors) {
        EXPECT_NE(line.find("SaveData.es3"), std::string::npos) << line;
        EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    }
    EXPECT_NE(errors[0].find("\"medal\""), std::string::npos);
    // The message names the stored type first, then the requested one.
    EXPECT_NE(errors[0].find("holds string, not int"), std::string::npos) << errors[0];
    EXPECT_NE(errors[4].find("\"absent\""), std::string::npos);
    // The right type still reads.
    EXPECT_EQ(store->load<std::string>("medal"), "gold");
}

TEST_F(SaveStoreTest, PathsLeavingTheFolderAreRefused) {
    auto store = open();
    // Covers climbing out directly, an absolute path, climbing out after normalising
    // ("a/../../b.es3" becomes "../b.es3"), and paths that name a folder or nothing at all.
    for (const char* path : {"../x.es3", "/etc/x.es3", "a/../../b.es3", "", ".", "..", "slots/", "./../x"}) {
        SCOPED_TRACE(path);
        engine::ScopedLogCapture log;
        const auto s = kit::gameSaveSettings(path, kPassword);
        EXPECT_FALSE(store->save("k", 1, s));
        EXPECT_EQ(store->load<std::int32_t>("k", s), std::nullopt);
        EXPECT_FALSE(store->keyExists("k", s));
        EXPECT_FALSE(store->deleteFile(path));
        EXPECT_EQ(store->status(s), kit::SaveFileStatus::Refused);
        // One line for each of the five calls above: save, load, keyExists, deleteFile and status.
        EXPECT_EQ(log.sink.count("refused save path"), 5);
    }
    store->flush();
    EXPECT_TRUE(fs::is_empty(dataDir()));
    // This is where "../x.es3" would have ended up.
    EXPECT_FALSE(fs::exists(m_root / "x.es3"));
    // Inside the folder after normalising is fine, and names the same key space.
    EXPECT_TRUE(store->save("k", 7, kit::gameSaveSettings("a/../inside.es3", kPassword)));
    // Both spellings normalise to inside.es3, so the value saved through one is found through the
    // other.
    EXPECT_EQ(store->load<std::int32_t>("k", kit::gameSaveSettings("./inside.es3", kPassword)), 7);
}

TEST_F(SaveStoreTest, DeleteWinsOverAQueuedWriteAndALaterSaveRecreates) {
    auto store = open();
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(store->save("a", round));
        // The save just before may still be queued when the delete comes. After the flush the file
        // must be absent, so the older write may not land behind the delete.
        ASSERT_TRUE(store->deleteFile("SaveData.es3"));
        EXPECT_FALSE(store->keyExists("a"));
        store->flush();
        ASSERT_FALSE(fs::exists(dataDir() / "SaveData.es3")) << "round " << round;
    }
    // Deleting a file that does not exist counts as success.
    EXPECT_TRUE(store->deleteFile("never-written.es3"));
    ASSERT_TRUE(store->save("b", 2));
    store->flush();
    auto fresh = open();
    // The save of "b" must start from an empty document: if the deleted content were still held in
    // memory, "a" would come back with it.
    EXPECT_FALSE(fresh->keyExists("a"));
    EXPECT_EQ(fresh->load<std::int32_t>("b"), 2);
}

TEST_F(SaveStoreTest, EncryptedBytesHideKeysAndKeepTheSaltAcrossWrites) {
    auto store = open();
    store->save("medalCount_Canyon", 3);
    store->save("playerName", "VisibleNameText");
    store->flush();
    // Taken after a flush, because bytesOf sees only the disk. The same store then writes again,
    // giving two versions of one file to compare.
    const std::string first = bytesOf("SaveData.es3");
    store->save("medalCount_Canyon", 4);
    store->flush();
    const std::string second = bytesOf("SaveData.es3");

    for (const std::string& bytes : {first, second}) {
        EXPECT_EQ(bytes.substr(0, 4), "VLMS");
        EXPECT_EQ(bytes.find("medalCount_Canyon"), std::string::npos);
        EXPECT_EQ(bytes.find("VisibleNameText"), std::string::npos);
        // Type names are part of the stored document, so they must be hidden like keys and values.
        EXPECT_EQ(bytes.find("int"), std::string::npos);
    }
    // Header: magic 4, version 2, flags 1, reserved 1, iterations 4, salt 16 @12, nonce 12 @28.
    EXPECT_EQ(first.substr(12, 16), second.substr(12, 16)) << "salt must stay for the file's life";
    // Salt and password stay the same between the two writes, so the nonce is what has to differ.
    EXPECT_NE(first.substr(28, 12), second.substr(28, 12)) << "nonce must be fresh per write";
}

TEST_F(SaveStoreTest, UnencryptedFilesAreReadableButStillChecked) {
    const kit::SaveSettings plain{"plain.es3", false, ""};
    {
        auto store = open();
        store->save("lessonsPassed", 5, plain);
    }
    std::string bytes = bytesOf("plain.es3");
    // With encryption off the key stands in the file as readable text.
    EXPECT_NE(bytes.find("lessonsPassed"), std::string::npos);
    EXPECT_EQ(open()->load<std::int32_t>("lessonsPassed", plain), 5);

    // Relies on the number standing directly before a closing brace, so 5} becomes 6}. The result
    // is still well formed and the same length, which leaves the checksum as the thing that
    // notices.
    bytes[bytes.find("5}")] = '6'; // a hand edit
    std::ofstream(dataDir() / "plain.es3", std::ios::binary | std::ios::trunc) << bytes;
    engine::ScopedLogCapture log;
    auto store = open();
    EXPECT_EQ(store->load<std::int32_t>("lessonsPassed", plain), std::nullopt);
    // The status must still say Damaged after the load has already met the problem.
    EXPECT_EQ(store->status(plain), kit::SaveFileStatus::Damaged);
    EXPECT_TRUE(log.sink.contains("checksum mismatch"));
}

TEST_F(SaveStoreTest, InspectModeNeitherWritesNorMovesAnything) {
    {
        auto store = open();
        store->save("coins", 1);
    }
    // Plain text without the save header, so it is damaged under any password.
    std::ofstream(dataDir() / "Broken.es3", std::ios::binary) << "not a save at all, just text";
    kit::SaveStoreOptions o = options();
    o.inspectOnly = true;
    engine::ScopedLogCapture log;
    kit::SaveStore store(dataDir(), o);
    EXPECT_EQ(store.status(store.defaultSettings()), kit::SaveFileStatus::Ok);
    const auto broken = kit::gameSaveSettings("Broken.es3", kPassword);
    EXPECT_EQ(store.status(broken), kit::SaveFileStatus::Damaged);
    // Both changes must report failure and leave the disk alone, which the file list and the
    // reread of "coins" below confirm.
    EXPECT_FALSE(store.save("coins", 2));
    EXPECT_FALSE(store.deleteFile("SaveData.es3"));
    store.flush();

    const auto notices = store.takeDamageNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].path, "Broken.es3");
    // A notice is still given, but with no new name, because inspecting leaves the broken file
    // where it is.
    EXPECT_TRUE(notices[0].movedTo.empty());
    EXPECT_EQ(store.listFiles(), (std::vector<std::string>{"Broken.es3", "SaveData.es3"}));
    // Opened as an ordinary store: the value is still 1, so the refused save of 2 never reached
    // the file.
    EXPECT_EQ(open()->load<std::int32_t>("coins"), 1);
    const auto doc = store.document(store.defaultSettings());
    ASSERT_TRUE(doc.has_value());
    // Each key in the document maps to an object with its type name and its value.
    EXPECT_EQ((*doc)["coins"]["type"], "int");
    EXPECT_EQ((*doc)["coins"]["value"], 1);
}

} // namespace
