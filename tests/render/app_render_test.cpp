// The real game binary, run with a display, checked the way a player would look at it:
// the title in both languages, the update prompt, a character picked by a tap, and the
// school grounds with their HUD. Screenshots stay in the test output folder.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

#include "render/app_run_support.h"

namespace {

using namespace apptest;
using rendertest::luminance;

const std::vector<std::string> kWindow{"--window", "1280x720"};

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Regions of the title's side panel (scene_start.cpp): the panel spans x 1220..1860, y 90..990.
constexpr RefRect kExplainTxt{1250, 200, 1830, 340};
constexpr RefRect kStartLabel{1340, 670, 1740, 750};
constexpr RefRect kPanelEmpty{1250, 800, 1830, 960}; // below Start; no Reset button on a fresh install
constexpr RefRect kSkyTopRight{1250, 0, 1900, 70};
// The ring of each character button, clear of the figure drawn in its middle.
constexpr RefRect kBtn0Ring{1345, 425, 1355, 445};
constexpr RefRect kBtn1Ring{1585, 425, 1595, 445};

bool isAccent(glm::vec3 c) {
    return c.r > 0.85f && c.g > 0.45f && c.g < 0.75f && c.b < 0.3f;
}
bool isPale(glm::vec3 c) {
    return c.b > 0.8f && c.r > 0.75f && std::abs(c.r - c.b) < 0.15f;
}

// Which character button shows the "on" colour: 0, 1, or -1 when neither or both do.
int selectedChara(const backend::RgbaImage& img) {
    const glm::vec3 b0 = meanColor(img, kBtn0Ring), b1 = meanColor(img, kBtn1Ring);
    if (isAccent(b0) && isPale(b1)) return 0;
    if (isAccent(b1) && isPale(b0)) return 1;
    return -1;
}

#define SKIP_WITHOUT_WINDOW(run)                                                                             \
    if (!(run).windowed) GTEST_SKIP() << (run).skipReason

void expectShot(const AppRun& run) {
    EXPECT_EQ(run.process.exitCode, 0) << run.process.output;
    ASSERT_TRUE(run.shot.has_value()) << "no screenshot at " << run.screenshotPath << "\n"
                                      << run.process.output;
    ASSERT_EQ(run.shot->width, kWinW);
    ASSERT_EQ(run.shot->height, kWinH);
    EXPECT_GT(distinctColors(*run.shot), 300) << "a blank or flat frame";
}

TEST(AppTitleTest, StartPanelShowsTextInJapaneseAndEnglish) {
    struct Case {
        const char* lang;
        AppRun run;
    };
    std::vector<Case> cases{{"Japanese", {}}, {"English", {}}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.lang);
        c.run =
            runVelmora(std::string("title_") + c.lang, join(kWindow, {"--frames", "200", "--lang", c.lang}));
        SKIP_WITHOUT_WINDOW(c.run);
        ASSERT_NO_FATAL_FAILURE(expectShot(c.run));
        const backend::RgbaImage& img = *c.run.shot;
        EXPECT_NE(c.run.process.output.find("Stopped after 200 frames in Scene_Start"), std::string::npos);

        EXPECT_GT(luminance(meanColor(img, kPanelEmpty)), 0.85f) << "the start panel is light";
        const int ink = countPixels(img, kExplainTxt, isInk);
        EXPECT_GT(ink, 300) << "dark instruction text on the panel";
        const glm::vec3 button = meanColor(img, kStartLabel);
        EXPECT_GT(button.b, button.r + 0.3f) << "the Start button is blue";
        EXPECT_GT(countPixels(img, kStartLabel, isLightText), 200) << "a light label on the Start button";
        const glm::vec3 sky = meanColor(img, kSkyTopRight);
        EXPECT_GT(sky.b, sky.r + 0.1f) << "sky above the school";
        EXPECT_EQ(selectedChara(img), 0) << "the first character is picked on a fresh install";
        std::cout << "[ velmora ] " << c.lang << ": ink " << ink << ", colours " << distinctColors(img)
                  << "\n";
    }
    const backend::RgbaImage &ja = *cases[0].run.shot, &en = *cases[1].run.shot;
    EXPECT_GT(differingShare(ja, en, kExplainTxt), 0.03f) << "the instruction text changes with the language";
    EXPECT_GT(differingShare(ja, en, kStartLabel), 0.03f) << "the Start label changes with the language";
    // The same scene and frame otherwise: the logo's name matches (its subtitle is translated).
    EXPECT_LT(differingShare(ja, en, {50, 50, 1030, 205}), 0.01f);
    EXPECT_GT(differingShare(ja, en, {50, 210, 1030, 280}), 0.01f) << "the subtitle follows the language";
}

TEST(AppTitleTest, NewerVersionShowsUpdatePromptInsteadOfTitle) {
    const TempDir dir("remote");
    const fs::path config = dir.path() / "remote-config.json";
    std::ofstream(config) << R"({"isNeedUpdate": "1", "latestVer": "1.9.0"})";
    const AppRun run = runVelmora("update_prompt", join(kWindow, {"--frames", "200", "--lang", "Japanese",
                                                                  "--remote-config", config.string()}));
    SKIP_WITHOUT_WINDOW(run);
    ASSERT_NO_FATAL_FAILURE(expectShot(run));
    EXPECT_NE(run.process.output.find("Stopped after 200 frames in Scene_Init"), std::string::npos)
        << run.process.output;

    const backend::RgbaImage& img = *run.shot;
    // The card (scene_init.cpp) spans x 490..1590, y 220..860; between its text and buttons it is plain.
    EXPECT_GT(luminance(meanColor(img, {600, 380, 1500, 500})), 0.85f) << "a light card in the middle";
    EXPECT_GT(countPixels(img, {540, 270, 1540, 370}, isInk), 150) << "the announcement text on the card";
    EXPECT_GT(countPixels(img, {800, 520, 1280, 610}, isAccent), 2000) << "the orange update button";
    for (RefRect corner : {RefRect{0, 0, 300, 150}, RefRect{1620, 0, 1920, 150}, RefRect{0, 930, 300, 1080},
                           RefRect{1620, 930, 1920, 1080}})
        EXPECT_LT(luminance(meanColor(img, corner)), 0.15f) << "the shade dims the screen around the card";
}

// Btn_1: panel top-centre (1540, 90) + (120, 250), 190 across: its middle is (1660, 435).
constexpr glm::vec2 kBtn1Middle{1660, 435};

fs::path tapScript(const TempDir& dir, glm::vec2 ref) {
    const fs::path script = dir.path() / "tap.txt";
    std::ofstream(script) << "150 tap " << static_cast<int>(ref.x * kScale) << " "
                          << static_cast<int>(ref.y * kScale) << "\n";
    return script;
}

TEST(AppTitleTest, TappingSecondCharacterSelectsAndSavesIt) {
    // On the button's ring, left of the figure drawn in its middle.
    const TempDir dir("script");
    const fs::path script = tapScript(dir, kBtn1Middle - glm::vec2(75, 0));
    const AppRun title = runVelmora(
        "tap_chara", join(kWindow, {"--frames", "200", "--lang", "English", "--input", script.string()}));
    SKIP_WITHOUT_WINDOW(title);
    ASSERT_NO_FATAL_FAILURE(expectShot(title));
    EXPECT_EQ(selectedChara(*title.shot), 1) << "the tapped button turns orange, the other pale";

    const AppRun started = runVelmora(
        "tap_chara_start",
        join(kWindow, {"--frames", "200", "--lang", "English", "--input", script.string(), "--autostart"}),
        false);
    SKIP_WITHOUT_WINDOW(started);
    EXPECT_EQ(started.process.exitCode, 0) << started.process.output;
    const ProcessResult dump = runSaveTool(started.dataDir, "ud/ply.es3");
    EXPECT_EQ(dump.exitCode, 0) << dump.output;
    const nlohmann::json saved = nlohmann::json::parse(dump.output, nullptr, false);
    ASSERT_FALSE(saved.is_discarded()) << dump.output;
    EXPECT_EQ(saved.value("CharaID", nlohmann::json()), nlohmann::json({{"type", "int"}, {"value", 1}}))
        << dump.output;
}

// Where a player aims: the figure. Its Head/Body/Hair panels take the hit and the button never
// hears of it (UiSystem::hitTest stops at the first raycast target, with no bubbling to the parent
// button). Enable once the figure stops swallowing taps.
TEST(AppTitleTest, TappingFigureOnSecondCharacterSelectsIt) {
    const TempDir dir("script");
    const AppRun title =
        runVelmora("tap_chara_figure", join(kWindow, {"--frames", "200", "--lang", "English", "--input",
                                                      tapScript(dir, kBtn1Middle).string()}));
    SKIP_WITHOUT_WINDOW(title);
    ASSERT_NO_FATAL_FAILURE(expectShot(title));
    EXPECT_EQ(selectedChara(*title.shot), 1) << "the tapped button turns orange, the other pale";
}

TEST(AppGameTest, SchoolGroundsShowMedalsHintAndWorld) {
    for (const char* lang : {"Japanese", "English"}) {
        SCOPED_TRACE(lang);
        const AppRun run = runVelmora(std::string("game_") + lang,
                                      join(kWindow, {"--autostart", "--frames", "260", "--lang", lang}));
        SKIP_WITHOUT_WINDOW(run);
        ASSERT_NO_FATAL_FAILURE(expectShot(run));
        EXPECT_NE(run.process.output.find("in Scene_Game"), std::string::npos) << run.process.output;
        const backend::RgbaImage& img = *run.shot;

        // Medal counter (scene_game.cpp): a dark pill at x 1540..1880, y 40..130, the count on its right
        // half.
        EXPECT_LT(luminance(meanColor(img, {1560, 45, 1640, 60})), 0.3f) << "the medal panel is dark";
        EXPECT_GT(countPixels(img, {1700, 55, 1870, 120}, isLightText), 150)
            << "the medal count in light text";
        // Hint bar (tooltip.cpp): a dark strip at x 340..1580, y 992..1058 with light text.
        EXPECT_LT(luminance(meanColor(img, {400, 1000, 520, 1050})), 0.35f) << "the hint bar is dark";
        EXPECT_GT(countPixels(img, {500, 995, 1420, 1055}, isLightText), 300) << "the hint text";

        // The world behind the HUD: the school's facade above, a plain lit floor below.
        const RefRect facade{0, 200, 1920, 500}, ground{600, 800, 1300, 960};
        EXPECT_GT(countPixels(img, facade, [](glm::vec3 c) { return c.b > c.r + 0.2f; }), 5000)
            << "window glass";
        EXPECT_GT(countPixels(img, facade, [](glm::vec3 c) { return c.r > c.b + 0.15f; }), 5000)
            << "brick and frames";
        const glm::vec3 floor = meanColor(img, ground);
        EXPECT_GT(luminance(floor), 0.5f) << "the ground is lit";
        EXPECT_GT(countPixels(img, ground, [&](glm::vec3 c) { return glm::length(c - floor) < 0.08f; }),
                  countPixels(img, ground, [](glm::vec3) { return true; }) * 9 / 10)
            << "the ground is one even surface";
    }
}

// A driver asked for by name is obeyed even with no display at all: the window draws offscreen
// and the screenshot is taken, rather than the run turning into the screenless demo.
TEST(AppWindowTest, AnOffscreenDriverAskedForByNameRendersWithoutADisplay) {
    const TempDir data("offscreen");
    const fs::path out = VELMORA_TEST_OUT_DIR;
    fs::create_directories(out);
    const fs::path shot = out / "app_offscreen_no_display.png";
    fs::remove(shot);
    const ProcessResult r = spawn({std::string(VELMORA_BIN_DIR) + "/velmora", "--data-dir", data.path().string(),
                                   "--frames", "30", "--screenshot", shot.string()},
                                  {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"},
                                  out / "app_offscreen_no_display.log");
    ASSERT_EQ(r.output.find("No display available (no DISPLAY"), std::string::npos) << r.output;
    ASSERT_EQ(r.output.find("shows nothing"), std::string::npos) << r.output;
    if (ranHeadless(r.output)) GTEST_SKIP() << "no offscreen GL on this machine:\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("Demo:"), std::string::npos) << "an asked-for window is not the demo";
    backend::RgbaImage img;
    ASSERT_TRUE(backend::PngIo::read(shot.string(), img)) << r.output;
    EXPECT_EQ(img.width, kWinW);
    EXPECT_EQ(img.height, kWinH);
    // The boot card: orange on the dark backdrop, its name in light letters.
    EXPECT_TRUE(isAccent(at(img, 480, 400))) << "the card";
    EXPECT_LT(luminance(at(img, 20, 20)), 0.15f) << "the backdrop";
    EXPECT_GT(countPixels(img, {740, 420, 1180, 540}, isLightText), 2000) << "the card's name";
}

// The pause card hides the world behind it: its empty middle is the card's own colour only.
TEST(AppGameTest, ThePauseCardIsOpaque) {
    const AppRun run = runVelmora("pause_card", join(kWindow, {"--autostart", "--frames", "215", "--lang", "English",
                                                               "--tap", "60,60@200"}));
    SKIP_WITHOUT_WINDOW(run);
    ASSERT_NO_FATAL_FAILURE(expectShot(run));
    // The menu's card (pause_menu.cpp) spans x 30..1890, y 30..830, its list from x 770; below its
    // page buttons, with no lesson booked (no "Stop lesson"), it is empty.
    const glm::vec3 panel(0.98f, 0.97f, 0.93f);
    const RefRect empty{90, 700, 750, 815};
    EXPECT_EQ(countPixels(*run.shot, empty, [&](glm::vec3 c) { return glm::length(c - panel) > 0.012f; }), 0)
        << "the player and the school show through the card";
}

// The title's "delete the saved data?" dialog: its question stands above the Yes and No
// buttons, clear of them, in both languages.
TEST(AppTitleTest, TheDeleteQuestionStandsClearOfItsButtons) {
    // The reset button (scene_start.cpp): side panel top-centre (1540, 90) + (0, 720), 420 x 88.
    const glm::vec2 reset{1540, 90 + 720 + 44};
    for (const char* lang : {"English", "Japanese"}) {
        SCOPED_TRACE(lang);
        const AppRun played =
            runVelmora(std::string("delete_setup_") + lang,
                       join(kWindow, {"--autostart", "--headless", "--frames", "420", "--lang", lang}), false);
        ASSERT_EQ(played.process.exitCode, 0) << played.process.output;
        const fs::path script = played.dataDir / "tap.txt";
        std::ofstream(script) << "150 tap " << static_cast<int>(reset.x * kScale) << " "
                              << static_cast<int>(reset.y * kScale) << "\n";
        const AppRun run = runVelmora(std::string("delete_dialog_") + lang,
                                      join(kWindow, {"--frames", "170", "--lang", lang, "--input", script.string()}),
                                      true, &played);
        SKIP_WITHOUT_WINDOW(run);
        ASSERT_NO_FATAL_FAILURE(expectShot(run));
        const backend::RgbaImage& img = *run.shot;
        // The card spans x 510..1410, y 300..780; Yes x 600..920 and No x 1000..1320, both y 580..680.
        EXPECT_GT(countPixels(img, {540, 340, 1380, 560}, isInk), 300) << "the question is on the card";
        EXPECT_EQ(countPixels(img, {540, 545, 1380, 578}, isInk), 0) << "nothing of it just above the buttons";
        for (RefRect between : {RefRect{925, 580, 995, 680}, RefRect{530, 580, 595, 680}, RefRect{1325, 580, 1390, 680}})
            EXPECT_EQ(countPixels(img, between, isInk), 0) << "nor beside them";
        EXPECT_GT(countPixels(img, {620, 590, 900, 670}, [](glm::vec3 c) { return c.r > c.g + 0.3f; }), 3000)
            << "the red Yes button";
    }
}

} // namespace

namespace {

// Holds a run's processes still now and then once its log shows `from`, as a machine too slow
// for some of its frames would: each hold makes one long frame, whatever the machine draws at.
class Stalls {
  public:
    Stalls(fs::path log, std::string from, int count)
        : m_log(std::move(log)), m_from(std::move(from)), m_left(count) {}
    void operator()(pid_t group) {
        const auto now = std::chrono::steady_clock::now();
        if (m_left == 0 || now < m_nextAt) return;
        if (!m_started) {
            m_started = testsupport::readText(m_log).find(m_from) != std::string::npos;
            if (!m_started) return;
        }
        kill(-group, m_held ? SIGCONT : SIGSTOP);
        m_held = !m_held;
        if (!m_held) {
            --m_left;
            ++m_holds;
        }
        m_nextAt = now + std::chrono::milliseconds(m_held ? 120 : 150);
    }

    int holds() const { return m_holds; }

  private:
    fs::path m_log;
    std::string m_from;
    int m_left, m_holds = 0;
    bool m_started = false, m_held = false;
    std::chrono::steady_clock::time_point m_nextAt{};
};

} // namespace

// An input script counts frames, so a replay in a window must step the world as the headless
// run does: a slow machine plays it in slow motion, never further per frame. The window run is
// held still now and then, so the check holds on a machine of any speed. The spot saved on
// the way is the same in both.
TEST(AppWindowTest, AScriptReplayedInAWindowWalksAsFarAsHeadless) {
    const TempDir dir("replay");
    const fs::path script = dir.path() / "walk.input";
    std::ofstream(script) << "0 wait Btn_Start_Continue\n30 tap 1026 460\n31 wait UI_ControlChoice\n"
                             "40 key Enter down\n41 key Enter up\n100 stick 0 0.8\n240 stick 0 0\n280 quit\n";
    // From the driving controls' answer on (frame 41): while the player stands in the school,
    // which moves the walk's start in game time, and on the walk (frames 100 to 240), which
    // lengthens it, at any frame rate.
    Stalls stalls(fs::path(VELMORA_TEST_OUT_DIR) / "app_replay_walk.log", "Control choice: mode", 10);
    const AppRun windowed = runVelmora("replay_walk", join(kWindow, {"--input", script.string()}), false,
                                       nullptr, std::ref(stalls));
    SKIP_WITHOUT_WINDOW(windowed);
    ASSERT_EQ(windowed.process.exitCode, 0) << windowed.process.output;
    EXPECT_GT(stalls.holds(), 0) << "the window run was never held still";

    const TempDir headlessData("replay-headless");
    const ProcessResult headless =
        spawn({std::string(VELMORA_BIN_DIR) + "/velmora", "--headless", "--frames", "2000", "--data-dir",
               headlessData.path().string(), "--input", script.string()},
              {"SDL_AUDIODRIVER=dummy"}, headlessData.path() / "run.log");
    ASSERT_EQ(headless.exitCode, 0) << headless.output;

    const auto spot = [](const fs::path& data) {
        const ProcessResult dump = runSaveTool(data, "ud/loc.es3");
        const nlohmann::json saved = nlohmann::json::parse(dump.output, nullptr, false);
        EXPECT_FALSE(saved.is_discarded()) << dump.output;
        const nlohmann::json at = saved.is_discarded() ? nlohmann::json() : saved["player_pos"]["value"]["position"];
        return at.is_array() ? glm::vec3(at[0].get<float>(), at[1].get<float>(), at[2].get<float>()) : glm::vec3(0.0f);
    };
    const glm::vec3 inWindow = spot(windowed.dataDir), alone = spot(headlessData.path());
    EXPECT_GT(glm::length(alone), 1.0f) << "the headless run saved where it walked to";
    EXPECT_LT(glm::distance(inWindow, alone), 0.05f)
        << "window " << inWindow.x << "," << inWindow.z << " headless " << alone.x << "," << alone.z;
}
