// The first start's control choice as a player meets it, by input alone: a fresh install
// picks the plain layout with a tap, drives the lesson car with its big buttons, and after a
// restart is not asked again and finds the plain layout selected in the pause menu.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/world/world_plan.h"
#include "render/app_run_support.h"

namespace {

using namespace apptest;
using nlohmann::json;

std::vector<json> events(const fs::path& dataDir) {
    std::vector<json> out;
    std::ifstream in(dataDir / "analytics.jsonl");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(json::parse(line));
    return out;
}

// The radio button of a control-mode tile on the settings page (pause_menu.cpp: the card's
// top-left at (120, 30), tiles 312 apart from x 60, the radio 14 in from the tile's corner).
RefRect radioOf(int mode) {
    const float x = 120.0f + 60.0f + 312.0f * static_cast<float>(mode) + 14.0f, y = 30.0f + 214.0f + 14.0f;
    return {x, y, x + 44.0f, y + 44.0f};
}

bool isPrimary(glm::vec3 c) { return c.b > 0.75f && c.b > c.r + 0.4f; }

TEST(ControlChoiceByInputTest, APlainLayoutPickedAtTheFirstStartDrivesTheLessonCarAndIsKept) {
    // The first day, headless: the shipped script picks the plain layout and drives with it.
    AppRun first;
    first.data = std::make_shared<const TempDir>("plain-controls");
    first.dataDir = first.data->path();
    const fs::path out = VELMORA_TEST_OUT_DIR;
    fs::create_directories(out);
    first.process = spawn({std::string(VELMORA_BIN_DIR) + "/velmora", "--headless", "--frames", "6000", "--data-dir",
                           first.dataDir.string(), "--input",
                           std::string(VELMORA_SCENARIO_SCRIPTS_DIR) + "/plain_controls.input"},
                          {"SDL_AUDIODRIVER=dummy"}, out / "app_plain_controls.log");
    const std::string& log = first.process.output;
    ASSERT_EQ(first.process.exitCode, 0) << log;
    ASSERT_EQ(log.find("Stopped after 6000 frames"), std::string::npos) << "the script never ended:\n" << log;
    EXPECT_NE(log.find("Input script: UI_ControlChoice shown"), std::string::npos) << log;
    EXPECT_NE(log.find("Input script: Plain_Gas shown"), std::string::npos) << "the big buttons at the wheel\n" << log;

    int chosen = -1;
    bool accelerated = false, braked = false, gotOff = false;
    for (const json& e : events(first.dataDir)) {
        if (e["event"] == "FirstStart_ControlDriveMode") chosen = e["params"]["ControlDriveMode"].get<int>();
        accelerated |= e["event"] == "Done_Lesson_002";
        braked |= e["event"] == "Done_Lesson_001";
        gotOff |= e["event"] == "Done_Lesson_003";
    }
    EXPECT_EQ(chosen, 4) << "the plain layout, by a tap on its tile";
    EXPECT_TRUE(accelerated && braked) << "the big GO and BRAKE buttons each pass their lesson";
    EXPECT_TRUE(gotOff);
    const json loc = json::parse(runSaveTool(first.dataDir, "ud/loc.es3").output, nullptr, false);
    const json at = loc["LessonCar_Entry_saveTrf"]["value"]["position"];
    ASSERT_TRUE(at.is_array()) << loc.dump();
    const Velmora::content::world::Place* slot = Velmora::content::world::worldPlan().place("LessonCarSlot_0");
    ASSERT_NE(slot, nullptr);
    const glm::vec2 moved = glm::vec2(at[0].get<float>(), at[2].get<float>()) -
                            glm::vec2(slot->positionWS.x, slot->positionWS.z);
    EXPECT_GT(glm::length(moved), 5.0f) << "the car left its bay on the big buttons";

    // The next start, in a window: no question, straight to the pause menu's settings.
    const TempDir scripts("plain-controls-script");
    const fs::path input = scripts.path() / "settings.input";
    const fs::path shot = out / "app_plain_controls_settings.png";
    fs::remove(shot);
    std::ofstream(input) << "0 wait Btn_Start_Continue\n30 tap 1026 460\n31 wait Btn_Pause\n60 tap 97 97\n"
                         << "61 wait Page_Pause\n70 tap 327 315\n71 wait Page_Settings\n80 shot " << shot.string()
                         << "\n82 quit\n";
    const AppRun again = runVelmora("plain_controls_again", {"--window", "1280x720", "--frames", "2000", "--lang",
                                                             "English", "--input", input.string()},
                                    false, &first);
    if (!again.windowed) GTEST_SKIP() << again.skipReason;
    ASSERT_EQ(again.process.exitCode, 0) << again.process.output;
    EXPECT_EQ(again.process.output.find("Control choice: shown"), std::string::npos) << again.process.output;
    ASSERT_EQ(again.process.output.find("Stopped after 2000 frames"), std::string::npos)
        << "the settings page never came up:\n" << again.process.output;
    backend::RgbaImage img;
    ASSERT_TRUE(backend::PngIo::read(shot.string(), img)) << again.process.output;
    for (int mode = 0; mode < 5; ++mode) {
        const int filled = countPixels(img, radioOf(mode), isPrimary);
        if (mode == 4) EXPECT_GT(filled, 150) << "the plain layout's radio is on";
        else EXPECT_LT(filled, 20) << "mode " << mode << " is not selected";
    }
}

} // namespace
