// `cmake --install` into a fresh prefix, then the installed game started far from the source
// tree: it finds its assets beside itself and reaches the title; the desktop entry, metadata
// and icons are where desktops look for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "scenario/run_program.h"

namespace fs = std::filesystem;

namespace {

// Installs the build tree into a scratch prefix, checks the files that land there, then runs the
// installed game and searches its log. shell() returns a command's output and its failure as one
// string: an exit status of 1 adds a last line "[exit 1]", which callers look for. The prefix
// carries the process ID, so test processes running at the same time do not share one.
std::string shell(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "\n[exit " + std::to_string(WEXITSTATUS(status)) + "]";
    return out;
}

// A file that cannot be opened reads as an empty string, so the searches on it fail as ordinary
// expectations.
std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(InstallTest, InstalledGameFindsItsAssetsAndReachesTheTitle) {
    const fs::path prefix = fs::temp_directory_path() / ("velmora-install-" + std::to_string(::getpid()));
    fs::remove_all(prefix);
    const fs::path buildDir = fs::path(VELMORA_BIN_DIR).parent_path();
    const std::string install = shell("cmake --install " + buildDir.string() + " --prefix " + prefix.string());
    // Stops here on a failed install, since every later check reads from the prefix.
    ASSERT_EQ(install.find("[exit"), std::string::npos) << install;

    for (const char* file : {"bin/velmora", "bin/velmora-save", "share/velmora/build_settings.json",
                             "share/velmora/audio/bgm0.json", "share/applications/velmora.desktop",
                             "share/metainfo/velmora.metainfo.xml"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
    for (int size : {32, 48, 64, 128, 256, 512}) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor" / dir / "apps/velmora.png")) << dir;
    }
    const std::string desktop = readAll(prefix / "share/applications/velmora.desktop");
    // The newline in the pattern ends the value: "Exec=velmora-save" or an added argument would
    // not match.
    EXPECT_NE(desktop.find("Exec=velmora\n"), std::string::npos);
    EXPECT_NE(desktop.find("Icon=velmora\n"), std::string::npos);
    EXPECT_NE(readAll(prefix / "share/metainfo/velmora.metainfo.xml").find("<launchable type=\"desktop-id\">velmora.desktop"),
              std::string::npos);

    // Started from elsewhere, as a desktop launcher would.
    const std::string run = shell("cd / && SDL_AUDIODRIVER=dummy " + (prefix / "bin/velmora").string() +
                                  " --headless --frames 200 --data-dir " + (prefix / "data").string());
    // Checks which folder was chosen as well as that the game ran: assets loaded from outside the
    // prefix could still bring up the title.
    EXPECT_NE(run.find("Assets: " + (prefix / "share/velmora").string()), std::string::npos) << run;
    EXPECT_NE(run.find("Scene: Scene_Start"), std::string::npos) << run;
    EXPECT_EQ(run.find("BuildSettings: cannot open"), std::string::npos) << run;
    fs::remove_all(prefix);
}

} // namespace
