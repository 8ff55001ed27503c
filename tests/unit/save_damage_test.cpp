// Damaged, foreign and other-password files: each is detected, logged once by file name (never
// the password), moved aside with a timestamp, reported to the game, and the run continues on
// defaults, after which the game's next save recreates a good file.
#include "engine/core/log.h"
#include "kit/save/save_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The good file is written with this password, and the test later searches the log for the same
// text, so it must be a string no log line would contain for another reason.
constexpr const char* kPassword = "Damage-Test-Pw-7730";

// One row of the table: the file is written with kPassword, passed through damage, then opened
// with readPassword, and the first logged error must contain reasonPart.
struct DamageCase {
    // Becomes both the test name suffix and part of the temp folder name, so it must be unique in
    // the table and hold only characters valid in a test name.
    const char* name;
    bool encrypt;
    std::function<void(std::string&)> damage; // edits the file's bytes
    const char* readPassword;                 // password of the run that finds the file
    const char* reasonPart;
};

// Toggles one bit, so the byte is sure to change while the file size stays the same: 'a' (0x61)
// becomes 'A' (0x41). There is no range check, so at must be below b.size().
void flipByte(std::string& b, std::size_t at) { b[at] = static_cast<char>(b[at] ^ 0x20); }

// The offsets follow the encrypted header, where the salt fills bytes 12 to 27: cutting to 10
// bytes ends before the salt, and byte 14 lies inside it. OtherPassword leaves the bytes alone and
// differs only in the password used for reading.
const DamageCase kCases[] = {
    {"TruncatedHalf", true, [](std::string& b) { b.resize(b.size() / 2); }, kPassword, "authentication failed"},
    {"TruncatedInHeader", true, [](std::string& b) { b.resize(10); }, kPassword, "truncated"},
    {"EmptyFile", true, [](std::string& b) { b.clear(); }, kPassword, "empty file"},
    {"FlippedCiphertextByte", true, [](std::string& b) { flipByte(b, b.size() / 2); }, kPassword,
     "authentication failed"},
    {"FlippedSaltByte", true, [](std::string& b) { flipByte(b, 14); }, kPassword, "authentication failed"},
    {"FlippedTagByte", true, [](std::string& b) { flipByte(b, b.size() - 1); }, kPassword, "authentication failed"},
    {"ForeignJson", true, [](std::string& b) { b = R"({"coins": 999999})"; }, kPassword, "not a Velmora save"},
    {"OtherPassword", true, [](std::string&) {}, "some-other-password", "another password"},
    {"PlainFlippedByte", false, [](std::string& b) { flipByte(b, 45); }, kPassword, "checksum mismatch"},
    {"PlainTruncated", false, [](std::string& b) { b.resize(b.size() - 5); }, kPassword, "checksum mismatch"},
};

class SaveDamageTest : public ::testing::TestWithParam<DamageCase> {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("velmora-save-damage-" + std::to_string(::getpid()) + "-" + GetParam().name);
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Path and encryption are fixed per case, so the writing and the reading run can differ in
    // nothing but the password.
    kit::SaveSettings settings(const char* password) const {
        return kit::SaveSettings{"slots/Progress.es3", GetParam().encrypt, password};
    }

    fs::path m_dir;
};

TEST_P(SaveDamageTest, DetectedMovedAsideReportedAndRecreated) {
    const DamageCase& c = GetParam();
    {
        // The inner scope matters: the store's destructor flushes, so the file is complete on disk
        // before its bytes are read below.
        kit::SaveStore store(m_dir);
        ASSERT_TRUE(store.save("coins", 42, settings(kPassword)));
        ASSERT_TRUE(store.save("name", "Aki", settings(kPassword)));
    }
    const fs::path file = m_dir / "slots/Progress.es3";
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    c.damage(bytes);
    // The temporary stream closes at the end of this statement, so the damaged bytes are on disk
    // before the next store opens the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    // Starts after the writing store is gone, so only lines from the run that finds the damage are
    // counted.
    engine::ScopedLogCapture log;
    {
        kit::SaveStore store(m_dir);
        const auto s = settings(c.readPassword);
        // Three reads in a row touch the damaged file, yet the count below allows a single report.
        EXPECT_FALSE(store.keyExists("coins", s));
        EXPECT_EQ(store.load<std::int32_t>("coins", s), std::nullopt);
        EXPECT_EQ(store.load<std::string>("name", s), std::nullopt);

        EXPECT_EQ(log.sink.count("is damaged"), 1) << "logged once per run";
        const auto damageLines = log.sink.errors();
        ASSERT_FALSE(damageLines.empty());
        EXPECT_NE(damageLines[0].find("slots/Progress.es3"), std::string::npos) << damageLines[0];
        EXPECT_NE(damageLines[0].find(c.reasonPart), std::string::npos) << damageLines[0];
        for (const auto& line : log.sink.lines()) {
            EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
            EXPECT_EQ(line.find(c.readPassword), std::string::npos) << line;
        }

        // Taking the notices also empties the list, which is why the second call further down must
        // return nothing.
        auto notices = store.takeDamageNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].path, "slots/Progress.es3");
        // The whole string has to match, for example slots/Progress.es3.damaged-20261222-201305.
        EXPECT_TRUE(std::regex_match(notices[0].movedTo, std::regex(R"(slots/Progress\.es3\.damaged-\d{8}-\d{6})")))
            << notices[0].movedTo;
        EXPECT_TRUE(store.takeDamageNotices().empty());
        EXPECT_FALSE(fs::exists(file));
        // The damaged bytes are kept untouched for a later look.
        std::ifstream aside(m_dir / notices[0].movedTo, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), bytes);
        // The file moved aside must not be listed as a save.
        EXPECT_EQ(store.listFiles(), std::vector<std::string>{});

        // The game writes its defaults again.
        ASSERT_TRUE(store.save("coins", 0, s));
    }
    kit::SaveStore fresh(m_dir);
    // Reads with the finder's password, because the defaults were saved under it. Getting 0 and
    // not 42 shows that the new file is the one being read.
    EXPECT_EQ(fresh.load<std::int32_t>("coins", settings(c.readPassword)), 0);
    EXPECT_TRUE(fresh.takeDamageNotices().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveDamageTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
