// velmora: the game. See README for the options.
#include <cstdio>

#include "common/allocator_settings.h"
#include "common/app_options.h"
#include "common/game_app.h"

int main(int argc, char** argv) {
    Velmora::app::tuneAllocator();
    Velmora::app::AppOptions options;
    const Velmora::app::ParseResult parsed = Velmora::app::parseAppOptions(argc, argv, options);
    // Ends before a GameApp exists; the message goes to stdout if parsing succeeded, else to
    // stderr.
    if (parsed.exitNow) {
        std::fputs(parsed.message.c_str(), parsed.ok ? stdout : stderr);
        return parsed.exitCode;
    }
    Velmora::app::GameApp game(options);
    return game.run();
}
