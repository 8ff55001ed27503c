#pragma once
// Runs one of the shipped programs from the build's bin folder as a child process and
// collects what it printed (stdout and stderr) and how it ended.
#include <string>

#include "support/process.h"

namespace Velmora::testing {

struct RunResult {
    int exitCode = -1;
    std::string output;
};

// `commandLine` starts with the program's name, e.g. "velmora --headless"; single quotes group.
// `env` adds to the environment: "NAME=value" sets, "NAME=" removes.
inline RunResult runProgram(const std::string& commandLine, int timeoutS = 120,
                            const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = testsupport::splitCommandLine(commandLine);
    if (argv.empty()) return {};
    argv[0] = std::string(VELMORA_BIN_DIR) + "/" + argv[0];
    testsupport::ProcessOptions options;
    options.env = {"LANG=C.UTF-8", "SDL_AUDIODRIVER=dummy"};
    options.env.insert(options.env.end(), env.begin(), env.end());
    options.workDir = VELMORA_BIN_DIR;
    options.timeoutS = timeoutS;
    const testsupport::ProcessResult r = testsupport::runProcess(std::move(argv), options);
    return {r.exitCode, r.output};
}

} // namespace Velmora::testing
