// Crash safety: a child process saves increasing values (with flush) and is killed with SIGKILL
// at random moments; after every kill a fresh store must read a value the child wrote,
// never a damaged or torn file.
#include "engine/core/log.h"
#include "kit/save/save_store.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs in the forked child: never returns.
[[noreturn]] void saveForever(const fs::path& dir, int reportFd) {
    engine::Log::setConsoleEcho(false);
    kit::SaveStore store(dir);
    std::int32_t next = store.load<std::int32_t>("counter").value_or(-1000) + 1;
    for (;; ++next) {
        store.save("counter", next);
        store.flush();
        // Only reported once durable.
        if (::write(reportFd, &next, sizeof next) != sizeof next) ::_exit(3);
    }
}

TEST(SaveCrashTest, KilledWriterLeavesTheOldOrTheNewValue) {
    const fs::path dir = fs::temp_directory_path() / ("velmora-save-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string filler(4000, 'f'); // a realistic 4 KB file makes each write take longer
    {
        kit::SaveStore store(dir);
        store.save("filler", filler);
        store.save("counter", 0);
    }
    std::mt19937 rng(20261222);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    std::int32_t expectedAtLeast = 0;

    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            saveForever(dir, fds[1]);
        }
        ::close(fds[1]);
        // Let it get going (key derivation, first write), then kill it mid-stream.
        std::int32_t lastReported = 0;
        const bool started = ::read(fds[0], &lastReported, sizeof lastReported) == sizeof lastReported;
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(started) << "child died before its first save";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        std::int32_t value = 0;
        while (::read(fds[0], &value, sizeof value) == sizeof value) lastReported = value;
        ::close(fds[0]);

        engine::ScopedLogCapture log;
        kit::SaveStore fresh(dir);
        const auto counter = fresh.load<std::int32_t>("counter");
        ASSERT_TRUE(counter.has_value()) << "file unreadable after kill";
        // The child may have completed one more durable write than it managed to report.
        EXPECT_TRUE(*counter == lastReported || *counter == lastReported + 1)
            << "read " << *counter << ", last durable " << lastReported;
        EXPECT_GE(*counter, expectedAtLeast);
        EXPECT_EQ(fresh.load<std::string>("filler"), filler);
        EXPECT_TRUE(fresh.takeDamageNotices().empty());
        EXPECT_TRUE(log.sink.errors().empty());
        expectedAtLeast = *counter;
    }
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << entry.path();
    EXPECT_GT(expectedAtLeast, 30) << "the child should have written many values";
    fs::remove_all(dir);
}

} // namespace
