#pragma once
// A program run from a fresh data folder of its own, and what it leaves there for the checks
// to read: analytics.jsonl, and the save files through velmora-save, as a person would
// inspect them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenario/run_program.h"

namespace Velmora::testing {

class SavedRunTest : public ::testing::Test {
protected:
    explicit SavedRunTest(const std::string& name)
        : m_dir(std::filesystem::temp_directory_path() / ("velmora-" + name + "-" + std::to_string(::getpid()))) {}
    void SetUp() override { std::filesystem::remove_all(m_dir); }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string args() const { return " --data-dir " + m_dir.string(); }

    std::vector<nlohmann::json> events() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(m_dir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    nlohmann::json dump(const std::string& file) const {
        const RunResult r = runProgram("velmora-save" + args() + " dump " + file);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(r.output, nullptr, false);
    }

    std::filesystem::path m_dir;
};

// The done marks of a saved catalogue, by ID.
inline std::map<std::string, bool> doneMarks(const nlohmann::json& grid) {
    std::map<std::string, bool> done;
    for (const nlohmann::json& row : grid) done[row[0].get<std::string>()] = row[2].get<std::string>() != "init";
    return done;
}

inline int rewardsOfDone(const nlohmann::json& grid) {
    int sum = 0;
    for (const nlohmann::json& row : grid)
        if (row[2].get<std::string>() != "init") sum += std::stoi(row[3].get<std::string>());
    return sum;
}

// How far into `story` the events run in order (story.size() when all of it happened).
inline std::size_t storyReached(const std::vector<nlohmann::json>& log, const std::vector<std::string>& story) {
    std::size_t next = 0;
    for (const nlohmann::json& e : log)
        if (next < story.size() && e["event"] == story[next]) ++next;
    return next;
}

} // namespace Velmora::testing
