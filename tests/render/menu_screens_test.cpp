// The first start's control choice, the pause menu's pages and the showroom on screen, reached by taps as a player does, in
// both languages. Screenshots stay in the test output folder (app_menu_<lang>_<page>.png).
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "render/app_run_support.h"

namespace {

using namespace apptest;
using rendertest::luminance;

std::string shotPath(const std::string& lang, const std::string& page) {
    return (fs::path(VELMORA_TEST_OUT_DIR) / ("app_menu_" + lang + "_" + page + ".png")).string();
}

// Taps in window pixels of the 1280x720 window; each page is waited for, then shot.
std::string script(const std::string& lang) {
    std::ostringstream s;
    s << "0 wait Btn_Start_Continue\n30 tap 1026 460\n31 wait Btn_Pause\n32 wait UI_ControlChoice\n34 shot "
      << shotPath(lang, "choice") << "\n36 tap 1056 327\n40 tap 97 97\n41 wait Page_Pause\n"
      << "50 shot " << shotPath(lang, "main") << "\n"
      << "52 tap 327 257\n53 wait Page_Howto\n60 shot " << shotPath(lang, "howto") << "\n62 tap 1087 59\n"
      << "64 tap 327 315\n65 wait Page_Settings\n72 shot " << shotPath(lang, "settings") << "\n74 tap 1087 59\n"
      << "76 tap 327 372\n77 wait Page_Credit\n84 shot " << shotPath(lang, "credits") << "\n86 tap 1087 59\n"
      << "88 tap 327 429\n89 wait Canvas_Showroom\n120 shot " << shotPath(lang, "showroom") << "\n122 quit\n";
    return s.str();
}

bool isGreen(glm::vec3 c) { return c.g > c.r + 0.2f && c.g > c.b + 0.1f; }
bool isBlue(glm::vec3 c) { return c.b > c.r + 0.3f; }
bool isOrange(glm::vec3 c) { return c.r > 0.85f && c.g > 0.45f && c.b < 0.35f; }
bool isFocusTile(glm::vec3 c) { return c.r > 0.9f && c.g > 0.7f && c.g < 0.92f && c.b > 0.4f && c.b < 0.65f; }
bool isLessonListColour(glm::vec3 c) { return c.r > 0.9f && c.g > 0.7f && c.g < 0.9f && c.b > 0.3f && c.b < 0.5f; }

TEST(AppMenuTest, PauseMenuPagesAndShowroomInBothLanguages) {
    std::map<std::string, std::map<std::string, backend::RgbaImage>> shots;
    for (const std::string lang : {"Japanese", "English"}) {
        SCOPED_TRACE(lang);
        const TempDir dir("menu-script");
        const fs::path input = dir.path() / "menu.input";
        std::ofstream(input) << script(lang);
        const AppRun run = runVelmora("menu_" + lang, {"--window", "1280x720", "--frames", "3000", "--lang", lang,
                                                       "--input", input.string()},
                                      false);
        if (!run.windowed) GTEST_SKIP() << run.skipReason;
        ASSERT_EQ(run.process.exitCode, 0) << run.process.output;
        for (const char* page : {"choice", "main", "howto", "settings", "credits", "showroom"}) {
            backend::RgbaImage img;
            ASSERT_TRUE(backend::PngIo::read(shotPath(lang, page), img)) << page << "\n" << run.process.output;
            shots[lang][page] = std::move(img);
        }
        const auto& s = shots[lang];
        // The first start's control choice (control_choice.cpp): a dark card with its light
        // question, five white tiles with their pictures, the offered wheel tile lit.
        EXPECT_LT(luminance(meanColor(s.at("choice"), {160, 150, 1760, 160})), 0.25f) << "the dark card";
        EXPECT_GT(countPixels(s.at("choice"), {300, 180, 1620, 260}, isLightText), 1500) << "the question";
        for (int tile = 0; tile < 5; ++tile) {
            const float x = 191.0f + 312.0f * static_cast<float>(tile);
            EXPECT_GT(countPixels(s.at("choice"), {x + 30, 330, x + 260, 460}, isInk), 400) << "picture " << tile;
            EXPECT_GT(countPixels(s.at("choice"), {x + 10, 530, x + 280, 640}, isInk), 150) << "label " << tile;
        }
        EXPECT_TRUE(isFocusTile(meanColor(s.at("choice"), {520, 480, 760, 520}))) << "the wheel is offered";
        EXPECT_FALSE(isFocusTile(meanColor(s.at("choice"), {208, 480, 448, 520})));
        // The main card: title ink top left, a plain light card below the page buttons, the orange list.
        EXPECT_GT(countPixels(s.at("main"), {80, 60, 610, 140}, isInk), 400) << "the title";
        EXPECT_GT(luminance(meanColor(s.at("main"), {80, 790, 710, 820})), 0.85f) << "the card is light";
        EXPECT_GT(countPixels(s.at("main"), {860, 276, 1760, 808}, isLessonListColour), 5000) << "the lesson list";
        EXPECT_GT(countPixels(s.at("main"), {900, 300, 1500, 800}, isInk), 2000) << "the rows' names";
        // Each page: its coloured title band with light text, and dark text on the card.
        const std::pair<const char*, bool (*)(glm::vec3)> bands[] = {
            {"howto", isGreen}, {"settings", isBlue}, {"credits", isOrange}};
        for (const auto& [page, band] : bands) {
            SCOPED_TRACE(page);
            EXPECT_GT(countPixels(s.at(page), {700, 40, 1400, 120}, band), 10000) << "the band";
            EXPECT_GT(countPixels(s.at(page), {80, 40, 810, 120}, isLightText), 300) << "the page title";
            EXPECT_GT(countPixels(s.at(page), {160, 200, 1760, 800}, isInk), 2000) << "the page's text";
        }
        // The showroom: the dark top bar with its title, a car on the display in the middle.
        EXPECT_LT(luminance(meanColor(s.at("showroom"), {700, 40, 1200, 60})), 0.35f);
        EXPECT_GT(countPixels(s.at("showroom"), {360, 50, 1000, 140}, isLightText), 300) << "the title";
        EXPECT_GT(distinctColors(s.at("showroom")), 300);
        EXPECT_GT(countPixels(s.at("showroom"), {600, 300, 1300, 700}, isOrange), 3000) << "the orange first car";
    }
    EXPECT_GT(differingShare(shots["Japanese"]["choice"], shots["English"]["choice"], {300, 170, 1620, 260}), 0.02f)
        << "the question changes with the language";
    for (const char* page : {"main", "settings", "showroom"})
        EXPECT_GT(differingShare(shots["Japanese"][page], shots["English"][page], {70, 40, 910, 140}), 0.02f)
            << page << ": the title changes with the language";
}

} // namespace
