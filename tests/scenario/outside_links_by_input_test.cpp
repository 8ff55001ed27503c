// The pause screen's share and video buttons as a player taps them from a fresh install, in
// both languages: each press is reported to analytics and asks for its link (a run without a
// browser logs it), the video button pays its mission once, and the review button never
// shows. The links are the build's settings.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenario/saved_run.h"

namespace Velmora {
namespace {

using nlohmann::json;

class OutsideLinksByInputTest : public testing::SavedRunTest {
protected:
    OutsideLinksByInputTest() : SavedRunTest("outside-links") {}
};

json buildSettings() {
    std::ifstream in(std::filesystem::path(VELMORA_SOURCE_DIR) / "assets" / "build_settings.json");
    return json::parse(in, nullptr, false);
}

std::vector<json> named(const std::vector<json>& log, const std::string& event) {
    std::vector<json> out;
    for (const json& e : log)
        if (e["event"] == event) out.push_back(e);
    return out;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(OutsideLinksByInputTest, ShareAndVideosAskForTheirLinksAndTheReviewButtonNeverShows) {
    const json settings = buildSettings();
    ASSERT_TRUE(settings.is_object());
    // The store link rides in the post: its ':' and '/' escaped (the setting has no other marks).
    std::string store;
    for (const char ch : settings["storePageUrl"].get<std::string>())
        store += ch == ':' ? std::string("%3A") : ch == '/' ? std::string("%2F") : std::string(1, ch);
    const std::string script = std::string(VELMORA_SCENARIO_SCRIPTS_DIR) + "/outside_links.input";
    const struct {
        const char* lang;
        std::string postText; // the prepared post, escaped as the link carries it
    } cases[] = {
        {"English", "%5BFREE%5DVelmora%0A%23Go%21Velmora%0A%0ADownload%3A%0A"},
        {"Japanese", "%5B%E7%84%A1%E6%96%99%5DVelmora%0A%23Velmora%0A%0A%E3%83%80%E3%82%A6%E3%83%B3%E3%83%AD%E3%83%BC%E3%83%89%3A%0A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        std::filesystem::remove_all(m_dir);
        const testing::RunResult run = testing::runProgram(std::string("velmora --headless --frames 400 --lang ") +
                                                           c.lang + " --input " + script + args());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("Stopped after 400 frames"), std::string::npos)
            << "the review button showed:\n" << run.output;

        const std::string opened = "Open URL (no browser in this run): ";
        const std::string share = settings["shareUrl"].get<std::string>() + "?text=" + c.postText + store;
        EXPECT_EQ(count(run.output, opened + share + "\n"), 1u) << share << "\n" << run.output;
        EXPECT_EQ(count(run.output, opened + settings["channelUrl"].get<std::string>() + "\n"), 2u) << run.output;
        EXPECT_EQ(count(run.output, opened), 3u) << run.output;

        const std::vector<json> log = events();
        const std::vector<json> shares = named(log, "Btn_Twitter");
        ASSERT_EQ(shares.size(), 1u);
        EXPECT_EQ(shares[0]["params"]["screen"], 1);
        EXPECT_EQ(shares[0]["params"]["Language"], c.lang);
        EXPECT_EQ(shares[0]["params"]["Type"], "Button");
        const std::vector<json> videos = named(log, "Btn_Youtube");
        ASSERT_EQ(videos.size(), 2u);
        for (const json& v : videos) EXPECT_EQ(v["params"]["Language"], c.lang);
        EXPECT_EQ(named(log, "Done_Mission_0014").size(), 1u) << "the second press pays nothing";

        const json missions = dump("ud/ply.es3");
        ASSERT_TRUE(missions.contains("MissionList")) << missions.dump();
        const auto done = testing::doneMarks(missions["MissionList"]["value"]);
        EXPECT_TRUE(done.at("0014"));
        EXPECT_EQ(dump("ud/mny.es3")["medal"]["value"],
                  5000 + testing::rewardsOfDone(missions["MissionList"]["value"]));
    }
}

} // namespace
} // namespace Velmora
