// Whether a window would be seen: a driver asked for by name always counts, otherwise no
// display server or a driver that draws nowhere means no screen. And software GL's thread
// count leaves a core to the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sched.h>

#include "backend/sdl_platform.h"

namespace {

TEST(ScreenDetection, NoDisplayOrABlindDriverIsNoScreenUnlessADriverWasAskedFor) {
    struct Case {
        const char* asked;
        const char* x11;
        const char* wayland;
        const char* chosen;
        bool screen;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, false},
        {"", "", "", nullptr, false},                  // empty is unset
        {"offscreen", nullptr, nullptr, "offscreen", true}, // tests and screenshots ask for it
        {"dummy", nullptr, nullptr, nullptr, true},
        {nullptr, ":0", nullptr, "x11", true},
        {nullptr, nullptr, "wayland-0", "wayland", true},
        {nullptr, ":0", nullptr, nullptr, true}, // before SDL has chosen
        {nullptr, ":0", nullptr, "offscreen", false},
        {nullptr, ":0", nullptr, "DUMMY", false},
        {nullptr, nullptr, "wayland-0", "dummy", false},
    };
    for (const Case& c : cases) {
        const std::string why = backend::SdlPlatform::noScreenReason(c.asked, c.x11, c.wayland, c.chosen);
        EXPECT_EQ(why.empty(), c.screen) << (c.asked ? c.asked : "-") << " " << (c.x11 ? c.x11 : "-") << " "
                                         << (c.wayland ? c.wayland : "-") << " " << (c.chosen ? c.chosen : "-")
                                         << ": " << why;
    }
}

TEST(ScreenDetection, SoftwareGlGetsEveryCoreAndASettingOfItsOwnIsKept) {
    const char* before = std::getenv("LP_NUM_THREADS");
    const std::string saved = before ? before : "";
    cpu_set_t mask;
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    const int cores = CPU_COUNT(&mask);

    unsetenv("LP_NUM_THREADS");
    const int expected = cores <= 1 ? 0 : cores;
    EXPECT_EQ(backend::SdlPlatform::limitSoftwareGlThreads(), expected);
    EXPECT_EQ(std::string(std::getenv("LP_NUM_THREADS")), std::to_string(expected));

    setenv("LP_NUM_THREADS", "7", 1);
    EXPECT_EQ(backend::SdlPlatform::limitSoftwareGlThreads(), 0);
    EXPECT_EQ(std::string(std::getenv("LP_NUM_THREADS")), "7");

    if (before) setenv("LP_NUM_THREADS", saved.c_str(), 1);
    else unsetenv("LP_NUM_THREADS");
}

} // namespace
