#pragma once
// What the command line asks of one run of the game.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::app {

struct AppOptions {
    bool headless = false;
    std::optional<int> frames;                // stop after this many frames
    std::optional<std::filesystem::path> dataDir; // everything the run writes goes here
    std::optional<std::string> language;      // "Japanese", "English", ... instead of the locale
    std::optional<std::filesystem::path> remoteConfig;
    std::optional<std::uint64_t> seed;
    bool ads = true;        // house ads; --ads off switches them off
    bool autostart = false; // press Start on the title by itself (demos, headless runs)
    bool demo = false;      // play a short school day by itself, from the title to getting out of the car
    bool logSaves = false;  // log each save file as it lands on disk (crash trials)
    bool logSounds = false; // log each sound effect as it starts (runs without a speaker)
    bool debug = false;     // the staff's debug controls (Manager_Game.isDebug)
    std::optional<std::string> autoplay; // lesson IDs (comma-separated) or "all" to play by itself
    int autoplayPace = 100;              // percent of its lines' speeds the autopilot drives at
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    std::optional<std::filesystem::path> screenshot; // PNG of the last frame, written at the end
    std::optional<std::filesystem::path> inputScript;
    std::vector<std::string> taps; // "X,Y@FRAME"
};

struct ParseResult {
    bool ok = true;
    bool exitNow = false; // --help or --version was answered
    int exitCode = 0;
    std::string message;  // what to print (usage, version or the error)
};

ParseResult parseAppOptions(int argc, char** argv, AppOptions& out);

} // namespace Velmora::app
