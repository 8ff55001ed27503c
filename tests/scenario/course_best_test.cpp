// A course's best time as a player meets it, from a fresh install: the autoplay books a lesson
// by taps and drives the curves course through the pad three times, careful, then at full
// pace, then careful again. What it read under the screen at the start area and at each clear
// is in its log; the best kept is in the save file, read through velmora-save.
#include <cmath>
#include <regex>
#include <string>

#include "scenario/saved_run.h"

namespace Velmora {
namespace {

class CourseBestTest : public testing::SavedRunTest {
protected:
    CourseBestTest() : SavedRunTest("course-best") {}

    testing::RunResult drive(int pacePercent) {
        return testing::runProgram("velmora --headless --lang English --autoplay 014 --autoplay-pace " +
                                   std::to_string(pacePercent) + args());
    }
    // The saved best of the curves course in seconds, or -1 without one.
    double savedBest() const {
        const nlohmann::json ply = dump("ud/ply.es3");
        return ply.contains("CourseBest_014") ? ply["CourseBest_014"]["value"].get<double>() : -1.0;
    }
};

// Tenths of a second of a "m:ss.t" time.
int tenths(const std::string& time) {
    std::smatch m;
    const std::regex form("([0-9]+):([0-5][0-9])\\.([0-9])");
    if (!std::regex_match(time, m, form)) return -1;
    return std::stoi(m[1]) * 600 + std::stoi(m[2]) * 10 + std::stoi(m[3]);
}

int tenths(double seconds) { return static_cast<int>(std::lround(seconds * 10.0)); }

// The screen's line that comes first after `after` in the log and matches `pattern` whole;
// its first group, or "(not shown)".
std::string said(const std::string& log, const std::string& pattern, std::size_t& after) {
    const std::regex line("autoplay: the screen says \"" + pattern + "\"");
    std::smatch m;
    const std::string rest = log.substr(std::min(after, log.size()));
    if (!std::regex_search(rest, m, line)) return "(not shown)";
    after += static_cast<std::size_t>(m.position(0) + m.length(0));
    return m.size() > 1 ? m[1].str() : m[0].str();
}

constexpr const char* kTime = "([0-9]+:[0-9]{2}\\.[0-9])";

TEST_F(CourseBestTest, TheFirstClearSetsTheBestAFasterRunBeatsItAndASlowerOneLeavesIt) {
    // Careful: no best at the start area, the clear's time becomes the best.
    const testing::RunResult first = drive(60);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    std::size_t at = 0;
    EXPECT_NE(said(first.output, "no best yet", at), "(not shown)") << first.output;
    const std::string careful = said(first.output, std::string("time ") + kTime + "  best \\1", at);
    ASSERT_GT(tenths(careful), 0) << first.output;
    const double kept = savedBest();
    EXPECT_EQ(tenths(kept), tenths(careful)) << kept;

    // Full pace: the start area names the best so far, the clear a new best, which is kept.
    const testing::RunResult second = drive(100);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    at = 0;
    EXPECT_EQ(said(second.output, std::string("best ") + kTime, at), careful) << second.output;
    const std::string fast = said(second.output, std::string("New best! ") + kTime, at);
    ASSERT_GT(tenths(fast), 0) << second.output;
    EXPECT_LT(tenths(fast), tenths(careful));
    const double best = savedBest();
    EXPECT_LT(best, kept);
    EXPECT_EQ(tenths(best), tenths(fast)) << best;

    // Careful again (the third start's ad card closed first): the time is shown beside the
    // best, which stays as it was to the last bit.
    const testing::RunResult third = drive(60);
    ASSERT_EQ(third.exitCode, 0) << third.output;
    EXPECT_NE(third.output.find("autoplay: closing the ad card"), std::string::npos) << third.output;
    at = 0;
    EXPECT_EQ(said(third.output, std::string("best ") + kTime, at), fast) << third.output;
    const std::string fastAsPattern = std::regex_replace(fast, std::regex("\\."), "\\.");
    const std::string slow = said(third.output, std::string("time ") + kTime + "  best " + fastAsPattern, at);
    EXPECT_GT(tenths(slow), tenths(fast)) << third.output;
    EXPECT_EQ(savedBest(), best);
    EXPECT_EQ(third.output.find("New best!"), std::string::npos) << third.output;
}

} // namespace
} // namespace Velmora
