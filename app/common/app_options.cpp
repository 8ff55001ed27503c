/*
 * Turns the command line into an AppOptions and a ParseResult that tells the caller whether to go
 * on. Options bound to a field of out are filled by CLI11 itself, while the window size, the seed
 * and the ads switch land in local strings first and are converted after the whole line was
 * accepted. The checks on the options run inside the parse, so those conversions meet text that
 * has already passed. Help, version and errors leave the parse as exceptions and become a message
 * and an exit code; printing is left to the caller.
 */
#include "app_options.h"

#include "checked_number.h"
#include "input_script.h"

#include <cstdint>
#include <tuple>

#include <CLI/CLI.hpp>

namespace Velmora::app {

namespace {

// Splits at the first x, so "1600x900" gives 1600 and 900. A second x stays in the height text
// ("2x3" of "1x2x3") and fails there, as does an empty side, because parseNumber wants the whole
// text to be one number.
std::optional<std::pair<int, int>> parseWindowSize(std::string_view text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    const auto w = parseNumber<int>(text.substr(0, x));
    const auto h = parseNumber<int>(text.substr(x + 1));
    // The limits themselves are allowed: 320x240 passes, 319x240 does not.
    if (!w || !h || *w < 320 || *h < 240 || *w > 16384 || *h > 16384) return std::nullopt;
    return std::pair{*w, *h};
}

} // namespace

ParseResult parseAppOptions(int argc, char** argv, AppOptions& out) {
    CLI::App cli("Velmora: a driving-school game. Walk the school, book lessons, earn your licence.", "velmora");
    cli.set_version_flag("--version", VELMORA_VERSION);
    cli.footer(
        "With a display (DISPLAY or WAYLAND_DISPLAY) the game opens its window; frames follow vsync, or are paced\n"
        "to the display's refresh rate (60 Hz when unknown) when vsync is missing.\n"
        "Without one (or when SDL finds only a driver that shows nothing, such as offscreen or dummy) it plays a\n"
        "short school day by itself in a fresh folder of its own, prints each step and a summary, and ends.\n"
        "A driver asked for by name is always used: SDL_VIDEODRIVER=offscreen draws into an invisible window\n"
        "(with --frames N --screenshot FILE: a screenshot without a display).");
    cli.add_flag("--headless", out.headless, "Run without a window or sound (fixed 1/60 s frames, as fast as possible)");
    cli.add_option("--frames", out.frames, "Stop after N frames")->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", out.dataDir,
                   "Folder for everything the run writes: saves, preferences, analytics log")
        ->check(CLI::NonexistentPath | CLI::ExistingDirectory);
    cli.add_option("--lang", out.language, "Device language instead of the locale (Japanese, English, French, ...)")
        ->check([](const std::string& s) {
            // CLI11 reads an empty string from a check as a pass and any other as the error text.
            // The underscore and hyphen let "ja_JP" through; "en_US.UTF-8" fails on its dot and
            // its digit.
            const bool letters = !s.empty() && s.size() <= 32 &&
                                 s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_-") ==
                                     std::string::npos;
            return letters ? std::string() : std::string("a language name has letters only");
        });
    cli.add_option("--remote-config", out.remoteConfig, "Update announcement JSON (default <data dir>/remote-config.json)")
        ->check(CLI::ExistingFile);
    // Kept as text so that parseNumber judges the range: 18446744073709551616 is refused instead
    // of wrapping. It also tells --seed 0 from no seed at all, which leaves out.seed unset.
    std::string seed;
    cli.add_option("--seed", seed, "Seed of the game's random numbers (0 to 18446744073709551615)")
        ->check([](const std::string& s) {
            return parseNumber<std::uint64_t>(s) ? std::string() : std::string("a seed is a whole number from 0 to 18446744073709551615");
        });
    std::string ads = "on";
    cli.add_option("--ads", ads, "House ads: on or off")->check(CLI::IsMember({"on", "off"}));
    cli.add_flag("--autostart", out.autostart, "Press Start on the title screen by itself (and take the driving controls a first start offers)");
    cli.add_flag("--demo", out.demo,
                 "Play a short school day by itself: Start, walk to the reception, book a lesson, drive, get out "
                 "(what a run without a screen does)");
    cli.add_flag("--log-saves", out.logSaves, "Log each save file's content as it lands on disk (for crash trials)");
    cli.add_flag("--log-sounds", out.logSounds, "Log each sound effect by name as it starts (Sound effect: <name>)");
    cli.add_flag("--debug", out.debug, "Show the staff's debug controls (e.g. the medal gift on the pause screen)");
    cli.add_option("--autoplay", out.autoplay,
                   "Book a lesson and let the autopilot play these lesson IDs (comma-separated) or all; "
                   "exits 0 only if every one cleared (implies --autostart)")
        ->check([](const std::string& s) {
            // Looks at characters and length only, not at whether a lesson exists: "005,013"
            // passes, "005 013" fails on the space.
            const bool ok = !s.empty() && s.size() <= 512 &&
                            s.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz_,") == std::string::npos;
            return ok ? std::string() : std::string("expected IDs like 005,013 or all");
        });
    cli.add_option("--autoplay-pace", out.autoplayPace,
                   "Percent of its lines' speeds the autoplay drives at, 10 to 100 (default 100): a slower "
                   "run of the same courses")
        ->check(CLI::Range(10, 100));
    std::string window;
    cli.add_option("--window", window, "Window size WxH, e.g. 1600x900")
        ->check([](const std::string& s) {
            return parseWindowSize(s) ? std::string()
                                      : std::string("expected WxH with W from 320 and H from 240 up to 16384, e.g. 1280x720");
        });
    cli.add_flag("--fullscreen", out.fullscreen, "Start in fullscreen");
    cli.add_option("--input", out.inputScript, "Timed taps, keys and stick values to play (see README)")
        ->check(CLI::ExistingFile);
    cli.add_option("--tap", out.taps, "Tap at window pixels X,Y on frame FRAME: X,Y@FRAME (repeatable)")
        ->check([](const std::string& s) {
            // The step parsed here is thrown away; the text is kept in out.taps and GameApp::run
            // parses it again.
            std::string error;
            return InputScript::parseTap(s, error) ? std::string() : error;
        });
    cli.add_option("--screenshot", out.screenshot, "Write a PNG of the last frame to FILE at the end of the run");

    ParseResult result;
    try {
        cli.parse(argc, argv);
        out.ads = ads == "on";
        if (out.autoplay) out.autostart = true;
        // Without --window the text does not parse as a size, so the defaults in AppOptions stay.
        if (const auto size = parseWindowSize(window)) std::tie(out.windowWidth, out.windowHeight) = *size;
        if (!seed.empty()) out.seed = parseNumber<std::uint64_t>(seed);
    } catch (const CLI::CallForHelp&) {
        // CLI11 derives the help and version exceptions from ParseError, so their handlers must
        // stand before the general one, or --help would end with exit code 2.
        result.exitNow = true;
        result.message = cli.help();
    } catch (const CLI::CallForVersion&) {
        result.exitNow = true;
        result.message = std::string(VELMORA_VERSION) + "\n";
    } catch (const CLI::ParseError& e) {
        result.ok = false;
        result.exitNow = true;
        result.exitCode = 2;
        result.message = std::string("velmora: ") + e.what() + "\nRun velmora --help for the options.\n";
    }
    return result;
}

} // namespace Velmora::app
