// The shipped programs against a hostile or unlucky user: command lines that overflow, save
// files swapped or replaced by folders, and a run killed while its log goes to a file.
#include <gtest/gtest.h>

#include "scenario/run_program.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Velmora::testing::RunResult;
using Velmora::testing::runProgram;

// A file that does not exist yet gives an empty string, since the unopened stream yields no
// characters; the kill test relies on this while it polls for a log its child may not have
// created.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class HostileRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep the folders of tests running at the same time
        // apart.
        m_dir = fs::temp_directory_path() / ("velmora-hostile-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        // Made here because the kill test opens its log in this folder before the game has run,
        // and O_CREAT makes a file but not its parent folder.
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // `extra` goes last, so a case may repeat an option set here: the oversized --frames case puts
    // a second --frames after the default 60.
    std::string game(const std::string& extra, int frames = 60) {
        return "velmora --headless --frames " + std::to_string(frames) + " --data-dir " + m_dir.string() + " " + extra;
    }
    RunResult check() { return runProgram("velmora-save --data-dir " + m_dir.string() + " check"); }
    fs::path m_dir;
};

TEST_F(HostileRunTest, NumbersThatDoNotFitEndTheRunWithExitTwoAndAMessage) {
    // `message` is the option's name, which the output has to contain, so a run that fails without
    // naming the bad option does not pass. The first width is 2^32 + 1280, which cut to 32 bits
    // would look like an ordinary 1280.
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--window 4294968576x720", "--window"},
        {"--window 1280x720x", "--window"},
        {"--seed 99999999999999999999999", "--seed"},
        {"--seed -1", "--seed"},
        {"--tap 1,1@99999999999", "--tap"},
        {"--tap nan,nan@200", "--tap"},
        {"--frames 99999999999", "--frames"},
        {"--autoplay 014 --autoplay-pace 9", "--autoplay-pace"},
        {"--autoplay 014 --autoplay-pace 101", "--autoplay-pace"},
    };
    for (const auto& c : cases) {
        const RunResult r = runProgram(game(c.args));
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
    // The other side of the limit: 2^64 - 1 is the largest unsigned 64-bit seed and must still be
    // accepted, as must a fractional tap position.
    const RunResult fine = runProgram(game("--seed 18446744073709551615 --window 320x240 --tap 1.5,2@3", 5));
    EXPECT_EQ(fine.exitCode, 0) << fine.output;
}

TEST_F(HostileRunTest, CheckNamesSwappedFilesAndFoldersInPlaceOfSaves) {
    ASSERT_EQ(runProgram(game("")).exitCode, 0);
    ASSERT_EQ(check().exitCode, 0);

    // The same bytes must be reported bad as mny.es3 and ok as ply.es3, so being readable is not
    // enough to pass.
    fs::copy_file(m_dir / "ud/ply.es3", m_dir / "ud/mny.es3", fs::copy_options::overwrite_existing);
    // The file has to go first, as create_directories cannot make a folder where a regular file
    // stands.
    fs::remove(m_dir / "ud/tim.es3");
    fs::create_directories(m_dir / "ud/tim.es3/inside");
    const RunResult r = check();
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("bad ud/mny.es3"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("bad ud/tim.es3"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ok ud/ply.es3"), std::string::npos) << r.output;
}

TEST_F(HostileRunTest, ThePlayerReadsWhatWasResetClosesTheNoticeAndPlaysOn) {
    // This first run leaves the saves that the next step swaps.
    ASSERT_EQ(runProgram(game("--autostart", 200)).exitCode, 0);
    fs::copy_file(m_dir / "ud/ply.es3", m_dir / "ud/mny.es3", fs::copy_options::overwrite_existing);
    const fs::path script = m_dir / "notice.input";
    // OK on the notice, then Start: both on a 1280x720 screen.
    std::ofstream(script) << "0 wait UI_SaveNotice\n30 tap 640 520\n60 tap 1026 460\n61 wait Btn_Pause\n90 quit\n";
    const RunResult r = runProgram(game("--input " + script.string(), 2000));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("UI_SaveNotice shown"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Btn_Pause shown"), std::string::npos) << "the notice closed and Start worked\n" << r.output;
    EXPECT_EQ(check().exitCode, 0) << "the game wrote fresh medals in place of the swapped file";
}

TEST_F(HostileRunTest, EverythingTheRunWritesIsOwnerOnly) {
    ASSERT_EQ(runProgram(game("--autostart", 200)).exitCode, 0);
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(m_dir)) {
        // The cache folder is exempt from the permission rule.
        if (!entry.is_regular_file() || entry.path().string().find("/cache/") != std::string::npos) continue;
        ++files;
        // The mask keeps the nine read, write and execute bits, so the mode must be exactly 0600.
        EXPECT_EQ(entry.status().permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << entry.path();
    }
    // Without this floor the loop would also pass on an empty folder.
    EXPECT_GE(files, 7) << "five saves, the preferences and the analytics log";
}

TEST_F(HostileRunTest, AFolderInPlaceOfASaveIsKeptAndTheRunGoesOn) {
    ASSERT_EQ(runProgram(game("")).exitCode, 0);
    fs::remove(m_dir / "ud/loc.es3");
    // The inner folder makes loc.es3 non-empty, so a plain remove or a rename over it fails.
    fs::create_directories(m_dir / "ud/loc.es3/mine");
    const RunResult r = runProgram(game("--autostart", 200));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("cannot read ud/loc.es3"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::is_directory(m_dir / "ud/loc.es3/mine")) << "what the player put there stays";
}

TEST_F(HostileRunTest, LogLinesWrittenToAFileSurviveAKill) {
    const fs::path log = m_dir / "run.log";
    // Forked directly so that `child` is the game's own process id after execl, and the signal
    // reaches the game and not a shell around it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must leave through execl or _exit; returning would run the rest of the test twice.
    if (child == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string bin = std::string(VELMORA_BIN_DIR) + "/velmora";
        const std::string dir = m_dir.string();
        ::execl(bin.c_str(), bin.c_str(), "--headless", "--frames", "1000000", "--data-dir", dir.c_str(), nullptr);
        ::_exit(127);
    }
    bool seen = false;
    // Polls for up to 600 x 50 ms = 30 s and stops at the first sighting. SIGKILL gives the game
    // no chance to flush, so a line seen here had already left its buffers.
    for (int i = 0; i < 600 && !seen; ++i) {
        std::this_thread::sleep_for(50ms);
        seen = readAll(log).find("Last_Login:") != std::string::npos;
    }
    ::kill(child, SIGKILL);
    // Reaping the child before the test returns means TearDown does not delete a folder the game
    // is still writing to.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(seen) << "a normal line reached the file before the kill:\n" << readAll(log);
}

} // namespace
