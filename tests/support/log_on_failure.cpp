// Every test program keeps the engine's log of each test in memory and prints it only when
// the test fails, so a passing run stays short and a failing one shows what led to it.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/log.h"

namespace {

class LogOnFailure : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        m_sink.clear();
        engine::Log::setSink(&m_sink);
        engine::Log::setConsoleEcho(false);
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        engine::Log::setConsoleEcho(true);
        engine::Log::setSink(nullptr);
        if (!info.result()->Failed()) return;
        const std::vector<std::string> lines = m_sink.lines();
        std::printf("---- log of %s.%s (%zu lines) ----\n", info.test_suite_name(), info.name(), lines.size());
        for (const std::string& line : lines)
            std::printf("%s\n", line.c_str());
        std::printf("---- end of log ----\n");
        std::fflush(stdout);
    }
    engine::MemoryLogSink m_sink;
};

// Registered before main runs; gtest_main then runs the tests with it in place.
const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LogOnFailure);
    return true;
}();

} // namespace
