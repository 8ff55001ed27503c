#pragma once
// Runs one of the shipped programs from the build's bin folder as a child process and
// collects what it printed (stdout and stderr) and how it ended.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace Velmora::testing {

struct RunResult {
    int exitCode = -1;
    std::string output;
};

// `commandLine` starts with the program's name, e.g. "velmora --headless". `environment`, when
// given, is what env(1) takes before the program: "-u DISPLAY XDG_DATA_HOME=/tmp/x".
inline RunResult runProgram(const std::string& commandLine, const std::string& environment = "") {
    const std::string cmd = "cd " + std::string(VELMORA_BIN_DIR) + " && " +
                            (environment.empty() ? "" : "env " + environment + " ") +
                            "LANG=C.UTF-8 SDL_AUDIODRIVER=dummy ./" + commandLine + " 2>&1";
    RunResult r;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) r.output.append(buf.data(), n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace Velmora::testing
