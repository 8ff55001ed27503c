// Save files a hostile or unlucky user can produce: forged plain files, files copied over
// one another, files that exist but cannot be read, writes that fail (a full disk), planted
// symlinks and temp files left by a crash. None of them may cost the player saved progress.
#include "engine/core/log.h"
#include "kit/save/save_codec.h"
#include "kit/save/save_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The fixtures were written by the store of an earlier build (format 1, no path binding).
constexpr const char* kPassword = "Trust-Test-Pw-3310";
const fs::path kFixtures = fs::path(VELMORA_SOURCE_DIR) / "tests/unit/fixtures";

// A file that cannot be opened comes back as an empty string rather than an error, so comparing
// two reads means something only when one of them is known to hold data.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// The stream is a temporary that closes at the end of its statement, so the bytes are in the file
// by the time this returns. It opens an existing path as it is, which means a symlink there would
// be followed.
void writeBytes(const fs::path& p, std::string_view bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Gives each test its own folder and opens stores on it. Tests act on the files directly between
// one store closing and the next opening, which is how they stand in for a user or a crash.
class SaveTrustTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. A parameterised test's
        // name holds a slash, as in IsKeptUntouchedAndReported/AFolderInItsPlace, so its folder
        // lies one level deeper and needs create_directories.
        m_dir = fs::temp_directory_path() / ("velmora-save-trust-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that had the same process id may have left files here, and a test must
        // start from an empty folder.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        std::error_code ec;
        // A test that ends early can leave this entry without permissions, so they are given back
        // before the removal. The error_code overload keeps a missing file from throwing.
        fs::permissions(m_dir / "ud/mny.es3", fs::perms::owner_all, ec);
        fs::remove_all(m_dir);
    }
    // Few key iterations keep the many opens quick. The retry delay is capped at 40 ms so that the
    // 150 ms sleep in the failed-writes test spans several retries.
    kit::SaveStoreOptions options() const {
        kit::SaveStoreOptions o;
        o.defaultPassword = kPassword;
        o.kdfIterations = 1000;
        o.retryFirst = 10ms;
        o.retryMax = 40ms;
        return o;
    }
    // Each call builds a new store on the same folder, so a value loaded through it comes from the
    // files and not from what another store still holds in memory.
    std::unique_ptr<kit::SaveStore> open() { return std::make_unique<kit::SaveStore>(m_dir, options()); }
    static kit::SaveSettings file(const char* path) { return kit::gameSaveSettings(path, kPassword); }

    // A fresh game's two files: 15000 medals and some progress.
    void writeGame() {
        // There is no flush here: the store closes at the end of this function and must write both
        // files by then, because the tests copy, read or replace them straight afterwards.
        auto store = open();
        store->save("medal", 15000, file("ud/mny.es3"));
        store->save("CharaID", 1, file("ud/ply.es3"));
    }

    fs::path m_dir;
};

// Each way of handing the store a file it did not write for that name: read as damage, the
// value not taken, the file kept aside for a look.
struct ForgedCase {
    // Becomes the last part of the gtest name, so it must be unique in its table and made of
    // letters, digits or underscores.
    const char* name;
    std::function<void(const fs::path& dir)> plant; // replaces ud/mny.es3
};

const ForgedCase kForged[] = {
    {"PlainChecksummedFile",
     [](const fs::path& dir) {
         // The forged file is encoded for the very name it is planted under, and 2000000000 still
         // fits a 32-bit int (limit 2147483647). Neither a wrong name nor an overflow can
         // therefore be the reason it is refused.
         const auto bytes = kit::SaveCodec::encodePlain(R"({"medal":{"type":"int","value":2000000000}})", "ud/mny.es3");
         writeBytes(dir / "ud/mny.es3", std::string(bytes->begin(), bytes->end()));
     }},
    {"OlderPlainFile", [](const fs::path& dir) { fs::copy_file(kFixtures / "v1-plain-mny.es3", dir / "ud/mny.es3",
                                                                fs::copy_options::overwrite_existing); }},
    {"AnotherFileCopiedOverIt",
     [](const fs::path& dir) {
         // Both files come from the same store and password, so the name is what tells them apart.
         // The copy holds CharaID and no medal, so a missing key would prove little here; the
         // Damaged status is the check that counts.
         fs::copy_file(dir / "ud/ply.es3", dir / "ud/mny.es3", fs::copy_options::overwrite_existing);
     }},
    {"SameNameInAnotherFolder",
     [](const fs::path& dir) {
         // Built by hand because this lambda is outside the fixture and cannot call options(). The
         // password matches, so the file is not refused for having a different one.
         kit::SaveStoreOptions o;
         o.defaultPassword = kPassword;
         o.kdfIterations = 1000;
         {
             // The inner scope closes this store, which puts the file on disk before it is copied.
             // It is saved as mny.es3, not ud/mny.es3, so the folder has to count as part of the
             // bound name.
             kit::SaveStore other(dir / "elsewhere", o);
             other.save("medal", 99999, kit::gameSaveSettings("mny.es3", kPassword));
         }
         fs::copy_file(dir / "elsewhere/mny.es3", dir / "ud/mny.es3", fs::copy_options::overwrite_existing);
     }},
};

// Uses WithParamInterface, not TestWithParam, because SaveTrustTest already derives from
// ::testing::Test and a second copy of that base would make the class ambiguous.
class ForgedFileTest : public SaveTrustTest, public ::testing::WithParamInterface<ForgedCase> {};

TEST_P(ForgedFileTest, IsDamageAndItsValueIsNotTaken) {
    writeGame();
    GetParam().plant(m_dir);
    // Read before the store opens, since the store moves the damaged file away from this path.
    const std::string planted = readBytes(m_dir / "ud/mny.es3");
    // Declared before the store, so it is destroyed after it and still captures what the store
    // logs while closing.
    engine::ScopedLogCapture log;
    auto store = open();
    EXPECT_FALSE(store->keyExists("medal", file("ud/mny.es3")));
    EXPECT_EQ(store->status(file("ud/mny.es3")), kit::SaveFileStatus::Damaged);
    EXPECT_EQ(store->load<std::int32_t>("CharaID", file("ud/ply.es3")), 1) << "the other file is untouched";
    const auto notices = store->takeDamageNotices();
    // An ASSERT, because the lines below index the first notice.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].path, "ud/mny.es3");
    // Equal bytes show that the file was set aside as it was found, not rewritten or cut short.
    EXPECT_EQ(readBytes(m_dir / notices[0].movedTo), planted);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForgedFileTest, ::testing::ValuesIn(kForged),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTrustTest, OlderEncryptedFileLoadsOnceAndIsRewrittenBoundToItsName) {
    // writeGame() is not used here, so the ud folder does not exist yet and copy_file would fail
    // without it.
    fs::create_directories(m_dir / "ud");
    fs::copy_file(kFixtures / "v1-encrypted-mny.es3", m_dir / "ud/mny.es3");
    {
        auto store = open();
        EXPECT_EQ(store->load<std::int32_t>("medal", file("ud/mny.es3")), 12345);
        // Nothing is saved in this block, so the change of format checked below has to come from
        // loading the old file alone.
        EXPECT_TRUE(store->flush());
    }
    const std::string bytes = readBytes(m_dir / "ud/mny.es3");
    ASSERT_GE(bytes.size(), 6u);
    // The fifth byte holds the format number: 1 in the fixture, 2 once the file is bound to its
    // name.
    EXPECT_EQ(bytes[4], 2) << "rewritten in the bound format";
    EXPECT_EQ(open()->load<std::int32_t>("medal", file("ud/mny.es3")), 12345);
    // Now bound: the same bytes under another name are damage.
    writeBytes(m_dir / "ud/tim.es3", bytes);
    EXPECT_EQ(open()->status(file("ud/tim.es3")), kit::SaveFileStatus::Damaged);
}

// Files that exist but cannot be read: kept exactly as they are, nothing written over them,
// and the game is told.
struct UnreadableCase {
    const char* name;
    // Also picks the closing checks: true means the original file is still there and can be
    // compared, false means the case replaced it with something else.
    bool needsNonRoot;
    std::function<void(const fs::path& file)> make;
};

const UnreadableCase kUnreadable[] = {
    {"AFolderInItsPlace", false,
     [](const fs::path& f) {
         // The regular file has to go first, because a folder cannot be created over it. The inner
         // folder makes the new one non-empty, so a plain remove cannot clear it away.
         fs::remove(f);
         fs::create_directories(f / "inside");
     }},
    {"NoReadPermission", true, [](const fs::path& f) { fs::permissions(f, fs::perms::none); }},
    {"AFifoInItsPlace", false,
     [](const fs::path& f) {
         // mkfifo fails if the path exists. A blocking open of a FIFO for reading waits for a
         // writer, so a store that just opened the path would hang here instead of reporting it.
         fs::remove(f);
         // A failed ASSERT leaves just this lambda; the test body that called it runs on.
         ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
     }},
};

class UnreadableFileTest : public SaveTrustTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFileTest, IsKeptUntouchedAndReported) {
    if (GetParam().needsNonRoot && ::geteuid() == 0) GTEST_SKIP() << "root reads files without permission";
    writeGame();
    const fs::path mny = m_dir / "ud/mny.es3";
    // Must be taken before make() runs, while the file can still be read.
    const std::string original = readBytes(mny);
    GetParam().make(mny);
    {
        engine::ScopedLogCapture log;
        // The store closes at the end of this block with a value still held, so the checks after
        // it also cover what closing does to the entry.
        auto store = open();
        EXPECT_EQ(store->status(file("ud/mny.es3")), kit::SaveFileStatus::Unreadable);
        const auto notices = store->takeDamageNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_TRUE(notices[0].keptInPlace);
        EXPECT_TRUE(notices[0].movedTo.empty());
        // The game goes on with its defaults, in memory only.
        EXPECT_TRUE(store->save("medal", 5000, file("ud/mny.es3")));
        EXPECT_EQ(store->load<std::int32_t>("medal", file("ud/mny.es3")), 5000);
        EXPECT_FALSE(store->flush()) << "held values never land";
        // The failed flush keeps the file listed as pending; the value is neither dropped nor
        // counted as written.
        EXPECT_EQ(store->pendingFiles(), std::vector<std::string>{"ud/mny.es3"});
    }
    if (GetParam().needsNonRoot) {
        // Without read permission both checks below would fail whatever the store had done. The
        // new store then finds 15000, not 5000: the held value went away with the store that held
        // it.
        fs::permissions(mny, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(readBytes(mny), original);
        EXPECT_EQ(open()->load<std::int32_t>("medal", file("ud/mny.es3")), 15000);
    } else {
        // This looks at the type of the entry without opening it, which for the FIFO would block.
        EXPECT_FALSE(fs::is_regular_file(mny)) << "nothing was written in its place";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableFileTest, ::testing::ValuesIn(kUnreadable),
                         [](const auto& info) { return std::string(info.param.name); });

// A process file-size limit makes every write fail (EFBIG), as a full disk does, even as root.
class FileSizeLimit {
public:
    // Applies to the whole process, so it also reaches writes made on other threads. With 16
    // bytes, a longer write can put at most its first 16 bytes in the file before failing, which
    // leaves a partly written file behind.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // Going over the limit raises SIGXFSZ, whose default action ends the process. It must be
        // ignored before the limit is set, so that the write returns an error instead.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Lowers the soft limit and keeps the hard one, so lift() can raise it again without
        // privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { lift(); }
    // May be called early by a test and again by the destructor; the flag turns the second call
    // into a no-op.
    void lift() {
        if (m_lifted) return;
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        // Restored after the limit. The other way round, a large write on another thread in
        // between could end the process.
        std::signal(SIGXFSZ, m_oldHandler);
        m_lifted = true;
    }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_lifted = false;
};

// Polls every 10 ms for up to 500 rounds, about 5 seconds, and then asks once more for the result.
// The condition is evaluated repeatedly, even after it has come true, so it must not have side
// effects.
bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(10ms);
    return done();
}

TEST_F(SaveTrustTest, FailedWritesStayPendingAndLandByThemselvesOnceThereIsRoom) {
    writeGame();
    engine::ScopedLogCapture log;
    auto store = open();
    ASSERT_EQ(store->load<std::int32_t>("medal", file("ud/mny.es3")), 15000);
    FileSizeLimit full(16);
    store->save("medal", 16000, file("ud/mny.es3"));
    EXPECT_FALSE(store->flush());
    // A second value while the first is still waiting: the newer one has to take its place, so
    // 17000 and not 16000 is what finally lands.
    store->save("medal", 17000, file("ud/mny.es3"));
    EXPECT_FALSE(store->flush());
    std::this_thread::sleep_for(150ms); // several retries
    EXPECT_EQ(store->pendingFiles(), std::vector<std::string>{"ud/mny.es3"});
    EXPECT_EQ(log.sink.count("could not write ud/mny.es3"), 1) << "one line per episode, not per retry";
    // A second store on the same folder sees what is on disk, while 17000 exists only in the first
    // store's memory.
    EXPECT_EQ(open()->load<std::int32_t>("medal", file("ud/mny.es3")), 15000) << "the last good file is intact";

    full.lift();
    // No new save: the pending write lands by itself.
    EXPECT_TRUE(waitFor([&] { return store->pendingFiles().empty(); }));
    EXPECT_TRUE(log.sink.contains("ud/mny.es3 written again"));
    EXPECT_EQ(open()->load<std::int32_t>("medal", file("ud/mny.es3")), 17000);
}

TEST_F(SaveTrustTest, ClosingWhileWritesFailKeepsTheLastGoodFile) {
    writeGame();
    {
        auto store = open();
        // Declared after the store, so at the end of the block it would be lifted before the store
        // closed and the last write would succeed. The explicit reset() below closes the store
        // while the limit still holds.
        FileSizeLimit full(16);
        store->save("medal", 16000, file("ud/mny.es3"));
        store.reset(); // tries once more, fails, leaves
    }
    EXPECT_EQ(open()->load<std::int32_t>("medal", file("ud/mny.es3")), 15000);
    // Searches the full path of each entry, so the name of the test folder itself must not contain
    // .tmp.
    for (const auto& entry : fs::recursive_directory_iterator(m_dir))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(SaveTrustTest, PlantedSymlinksAreNeverWrittenThroughAndFilesAreOwnerOnly) {
    writeGame();
    const fs::path victim = m_dir / "victim.txt";
    writeBytes(victim, "keep me");
    // The link sits on a temp name beside the save file. Opening that name for writing in the
    // ordinary way would follow it and overwrite the victim.
    fs::create_symlink(victim, m_dir / "ud/mny.es3.tmp");
    {
        auto store = open();
        store->save("medal", 20000, file("ud/mny.es3"));
        EXPECT_TRUE(store->flush());
    }
    EXPECT_EQ(readBytes(victim), "keep me");
    EXPECT_EQ(open()->load<std::int32_t>("medal", file("ud/mny.es3")), 20000);
    // The mode must be exactly read and write for the owner. ud/ply.es3 was not saved again after
    // writeGame(), so its mode comes from the first write.
    for (const char* f : {"ud/mny.es3", "ud/ply.es3"})
        EXPECT_EQ(fs::status(m_dir / f).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << f;
}

TEST_F(SaveTrustTest, TempFilesLeftByACrashAreRemovedAtStart) {
    writeGame();
    // Covers a bare .tmp ending and one followed by numbers. SaveData.es3 itself was not written
    // in this test, so its leftover must go even with no save file beside it.
    for (const char* leftover : {"ud/mny.es3.tmp", "ud/ply.es3.tmp-4242-0-0", "SaveData.es3.tmp-1-2-3"})
        writeBytes(m_dir / leftover, "half a write");
    writeBytes(m_dir / "ud/notes.txt.tmp", "not ours");
    // The checks that follow come before any load, so opening the store must be enough to clean
    // up.
    auto store = open();
    EXPECT_FALSE(fs::exists(m_dir / "ud/mny.es3.tmp"));
    EXPECT_FALSE(fs::exists(m_dir / "ud/ply.es3.tmp-4242-0-0"));
    EXPECT_FALSE(fs::exists(m_dir / "SaveData.es3.tmp-1-2-3"));
    EXPECT_TRUE(fs::exists(m_dir / "ud/notes.txt.tmp"));
    EXPECT_EQ(store->load<std::int32_t>("medal", file("ud/mny.es3")), 15000);
}

} // namespace
