#pragma once
// Runs the real game binary as a child process with a display (offscreen SDL, else Xvfb),
// a fresh data folder per run, and loads its screenshot. Plus region checks in the
// 1920×1080 reference space the screens are laid out in.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "render/render_test_support.h"
#include "support/process.h"

namespace apptest {

namespace fs = std::filesystem;

constexpr int kWinW = 1280, kWinH = 720;
constexpr float kScale = kWinW / 1920.0f;

enum class Display { Offscreen, Xvfb, None };

using testsupport::ProcessResult;
using testsupport::readText;

// A fresh folder under the system temp dir, removed with its contents when the last owner goes.
class TempDir {
  public:
    explicit TempDir(const std::string& tag) {
        std::string tmpl = (fs::temp_directory_path() / ("velmora-" + tag + "-XXXXXX")).string();
        if (mkdtemp(tmpl.data())) m_path = tmpl;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

  private:
    fs::path m_path;
};

inline bool onPath(const std::string& exe) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((fs::path(dir) / exe).c_str(), X_OK) == 0) return true;
    return false;
}

inline ProcessResult spawn(std::vector<std::string> argv, const std::vector<std::string>& setEnv,
                           const fs::path& logFile, bool mergeStderr = true, int timeoutS = 120,
                           std::function<void(pid_t)> whileRunning = {}) {
    testsupport::ProcessOptions options;
    options.env = setEnv;
    options.logFile = logFile;
    options.mergeStderr = mergeStderr;
    options.timeoutS = timeoutS;
    options.whileRunning = std::move(whileRunning);
    return testsupport::runProcess(std::move(argv), options);
}

struct AppRun {
    ProcessResult process;
    std::shared_ptr<const TempDir> data;
    fs::path dataDir;
    fs::path screenshotPath;
    std::optional<backend::RgbaImage> shot;
    bool windowed = false; // false: no display mode gave the game a window
    std::string skipReason;
};

inline std::vector<std::string> withDisplay(Display d, std::vector<std::string> argv) {
    if (d == Display::Xvfb) argv.insert(argv.begin(), {"xvfb-run", "-a", "-s", "-screen 0 1920x1080x24"});
    return argv;
}

inline std::vector<std::string> displayEnv(Display d) {
    std::vector<std::string> env{"SDL_AUDIODRIVER=dummy"};
    env.push_back(d == Display::Offscreen ? "SDL_VIDEODRIVER=offscreen" : "SDL_VIDEODRIVER=");
    return env;
}

inline bool ranHeadless(const std::string& output) {
    return output.find("running headless") != std::string::npos;
}

// One run of velmora. `name` names the screenshot and the log in the test output folder.
// The first run finds which display works; later runs reuse it. `after` continues on the data
// folder of an earlier run (a second start of the game). `whileRunning` is called every few
// milliseconds with the pid of the run's process group.
inline AppRun runVelmora(const std::string& name, std::vector<std::string> args, bool screenshot = true,
                         const AppRun* after = nullptr, const std::function<void(pid_t)>& whileRunning = {}) {
    static std::optional<Display> chosen;
    AppRun run;
    run.data = after ? after->data : std::make_shared<const TempDir>(name);
    run.dataDir = run.data->path();
    const fs::path out = VELMORA_TEST_OUT_DIR;
    fs::create_directories(out);
    run.screenshotPath = out / ("app_" + name + ".png");
    fs::remove(run.screenshotPath);
    std::vector<std::string> argv{std::string(VELMORA_BIN_DIR) + "/velmora", "--data-dir",
                                  run.dataDir.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    if (screenshot) argv.insert(argv.end(), {"--screenshot", run.screenshotPath.string()});

    std::vector<Display> tries;
    if (chosen)
        tries = {*chosen};
    else {
        tries = {Display::Offscreen};
        if (onPath("xvfb-run")) tries.push_back(Display::Xvfb);
    }
    for (Display d : tries) {
        run.process = spawn(withDisplay(d, argv), displayEnv(d), out / ("app_" + name + ".log"), true, 120,
                            whileRunning);
        if (!ranHeadless(run.process.output)) {
            chosen = d;
            run.windowed = true;
            break;
        }
    }
    if (!run.windowed) {
        chosen = Display::None;
        run.skipReason =
            "velmora got no window with SDL_VIDEODRIVER=offscreen or xvfb-run:\n" + run.process.output;
        return run;
    }
    std::cout << "[ velmora ] " << name << ": " << run.process.seconds << " s\n";
    backend::RgbaImage img;
    if (screenshot && backend::PngIo::read(run.screenshotPath.string(), img)) run.shot = std::move(img);
    return run;
}

inline ProcessResult runSaveTool(const fs::path& dataDir, const std::string& file) {
    return spawn(
        {std::string(VELMORA_BIN_DIR) + "/velmora-save", "--data-dir", dataDir.string(), "dump", file}, {},
        dataDir / "velmora-save.json", false);
}

// ---- pixels, addressed in the 1920×1080 reference canvas ----

struct RefRect {
    float x0, y0, x1, y1;
};

inline glm::vec3 at(const backend::RgbaImage& img, int x, int y) {
    return rendertest::pixel(img, x, y);
}

// Calls f for every window pixel inside the reference rectangle.
inline void forEachPixel(const backend::RgbaImage& img, RefRect r, const std::function<void(glm::vec3)>& f) {
    const int x0 = std::max(0, static_cast<int>(r.x0 * kScale)),
              x1 = std::min(img.width, static_cast<int>(r.x1 * kScale));
    const int y0 = std::max(0, static_cast<int>(r.y0 * kScale)),
              y1 = std::min(img.height, static_cast<int>(r.y1 * kScale));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            f(at(img, x, y));
}

inline int countPixels(const backend::RgbaImage& img, RefRect r, const std::function<bool(glm::vec3)>& pred) {
    int n = 0;
    forEachPixel(img, r, [&](glm::vec3 c) { n += pred(c) ? 1 : 0; });
    return n;
}

inline glm::vec3 meanColor(const backend::RgbaImage& img, RefRect r) {
    glm::vec3 sum(0.0f);
    int n = 0;
    forEachPixel(img, r, [&](glm::vec3 c) {
        sum += c;
        ++n;
    });
    return n ? sum / static_cast<float>(n) : sum;
}

// Colours quantised to 5 bits per channel: a blank or one-colour frame has a handful.
inline int distinctColors(const backend::RgbaImage& img) {
    std::set<int> seen;
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4)
        seen.insert((img.rgba[i] >> 3) << 10 | (img.rgba[i + 1] >> 3) << 5 | (img.rgba[i + 2] >> 3));
    return static_cast<int>(seen.size());
}

// Share of pixels in the rectangle that differ clearly between two shots of the same size.
inline float differingShare(const backend::RgbaImage& a, const backend::RgbaImage& b, RefRect r) {
    int n = 0, diff = 0;
    const int x0 = static_cast<int>(r.x0 * kScale), x1 = static_cast<int>(r.x1 * kScale);
    const int y0 = static_cast<int>(r.y0 * kScale), y1 = static_cast<int>(r.y1 * kScale);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const glm::vec3 d = glm::abs(at(a, x, y) - at(b, x, y));
            diff += (d.r + d.g + d.b) > 0.3f ? 1 : 0;
            ++n;
        }
    return n ? static_cast<float>(diff) / n : 0.0f;
}

inline bool isInk(glm::vec3 c) {
    return rendertest::luminance(c) < 0.5f;
}
inline bool isLightText(glm::vec3 c) {
    return rendertest::luminance(c) > 0.8f;
}

} // namespace apptest
