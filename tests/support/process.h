#pragma once
// Runs a program as a child process with a time limit and collects what it printed. A hung
// child is killed and fails its test instead of the whole CTest run.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

struct ProcessResult {
    int exitCode = -1; // -1: did not start, was killed or timed out
    std::string output; // stdout, with stderr interleaved unless kept apart
    double seconds = 0.0;
};

struct ProcessOptions {
    std::vector<std::string> env;   // "NAME=value" set, "NAME=" removed; the rest is inherited
    std::filesystem::path logFile;  // where the output goes (empty: a temporary file)
    std::filesystem::path workDir;  // empty: this process's
    bool mergeStderr = true;
    int timeoutS = 120;
    // Called every few milliseconds while the child runs, with its pid. When set, the child
    // leads a process group of its own (what it starts, such as a display server's client,
    // can then be signalled with it: kill(-pid, ...)).
    std::function<void(pid_t)> whileRunning;
};

inline std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Splits a command line at spaces; single quotes keep what they enclose together, as a shell would.
inline std::vector<std::string> splitCommandLine(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : line) {
        if (c == '\'') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord) out.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) out.push_back(word);
    return out;
}

inline ProcessResult runProcess(std::vector<std::string> argv, const ProcessOptions& options = {}) {
    ProcessResult r;
    if (argv.empty()) return r;
    std::vector<std::string> env;
    auto nameOf = [](const std::string& kv) { return kv.substr(0, kv.find('=') + 1); };
    for (char** e = environ; *e; ++e) {
        const std::string kv(*e);
        bool overridden = false;
        for (const std::string& s : options.env)
            overridden |= nameOf(kv) == nameOf(s);
        if (!overridden) env.push_back(kv);
    }
    for (const std::string& s : options.env)
        if (s.back() != '=') env.push_back(s);
    std::vector<char*> envp, args;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    for (std::string& s : argv)
        args.push_back(s.data());
    args.push_back(nullptr);

    std::filesystem::path logFile = options.logFile;
    bool temporaryLog = false;
    if (logFile.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-run-XXXXXX").string();
        const int fd = ::mkstemp(tmpl.data());
        if (fd < 0) {
            r.output = "cannot create a log file for " + argv[0];
            return r;
        }
        ::close(fd);
        logFile = tmpl;
        temporaryLog = true;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.workDir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (options.mergeStderr) posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (options.whileRunning) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }

    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        r.output = "cannot start " + argv[0];
        if (temporaryLog) std::filesystem::remove(logFile);
        return r;
    }
    int status = 0;
    bool timedOut = false;
    for (;;) {
        const pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(options.timeoutS)) {
            if (options.whileRunning) kill(-pid, SIGCONT); // whatever the hook held still goes too
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            r.output = "timed out after " + std::to_string(options.timeoutS) + " s\n";
            timedOut = true;
            break;
        }
        if (options.whileRunning) options.whileRunning(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.output += readText(logFile);
    if (temporaryLog) std::filesystem::remove(logFile);
    if (!timedOut && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

} // namespace testsupport
