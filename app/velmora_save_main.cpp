// velmora-save: inspect the game's save files without the game.
//   velmora-save [--data-dir DIR] [--settings FILE] dump FILE   print keys, types and values as JSON
//   velmora-save [--data-dir DIR] [--settings FILE] check       read every *.es3 file, change nothing
//   velmora-save keys                                           list every key the game saves
#include "common/app_identity.h"
#include "engine/core/app_info.h"
#include "engine/core/log.h"
#include "game/core/SaveData.h"
#include "game/core/SaveKeys.h"
#include "kit/build_settings.h"
#include "kit/save/save_store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: velmora-save [--data-dir DIR] [--settings FILE] dump FILE\n"
    "       velmora-save [--data-dir DIR] [--settings FILE] check\n"
    "       velmora-save keys\n"
    "  --data-dir DIR    the game's data folder (default: $XDG_DATA_HOME/velmora)\n"
    "  --settings FILE   build settings JSON (default: the build's assets/build_settings.json)\n"
    "  dump FILE         print FILE (relative to DIR) as JSON: key -> {type, value}\n"
    "  check             read every *.es3 file under DIR; exit 1 if any cannot be read\n"
    "  keys              list every key the game saves: file, key, type, default (tab-separated)\n";

int usageError(const std::string& message) {
    std::cerr << "velmora-save: " << message << "\n" << kUsage;
    return 2;
}

const char* statusWord(kit::SaveFileStatus status) {
    switch (status) {
    // There is no default label, so a compiler can warn about a status without a case; the return
    // after the switch covers values outside the enum.
    case kit::SaveFileStatus::Ok: return "ok";
    case kit::SaveFileStatus::Missing: return "missing";
    case kit::SaveFileStatus::Damaged: return "damaged";
    case kit::SaveFileStatus::Unreadable: return "unreadable";
    case kit::SaveFileStatus::Refused: return "refused path";
    }
    return "unknown";
}

// The store has already logged details; this is the one line a user reads.
std::string reasonFor(kit::SaveStore& store, kit::SaveFileStatus status) {
    // The first notice that gives a reason wins; without one the plain status word is shown. Both
    // callers ask right after store.status().
    for (const auto& notice : store.takeDamageNotices())
        if (!notice.reason.empty()) return notice.reason;
    return statusWord(status);
}

// An unset path means the option was not given, and main then uses the default. positional holds
// the command first, then its operands.
struct Arguments {
    std::optional<fs::path> dataDir;
    std::optional<fs::path> settingsFile;
    std::vector<std::string> positional;
};

// Returns an error message, or nothing when the arguments parse.
std::optional<std::string> parseArguments(int argc, char** argv, Arguments& out, bool& help) {
    // Options may stand before or after the command, and the last of a repeated option wins.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Reads both --flag=value and --flag value. For --data-dir=/tmp/a the flag is 10
        // characters long, so the value starts at index 11.
        auto takeValue = [&](const std::string& flag, std::optional<fs::path>& target) -> std::optional<std::string> {
            if (arg.size() > flag.size() && arg.compare(0, flag.size() + 1, flag + "=") == 0) {
                target = arg.substr(flag.size() + 1);
            } else if (i + 1 < argc) {
                // Advancing i keeps the loop from reading the value again as an argument. The next
                // argument is taken whatever it looks like: after --data-dir, even --settings
                // becomes the folder.
                target = argv[++i];
            } else {
                return flag + " needs a value";
            }
            // Catches --data-dir= with nothing after it as well as an empty next argument.
            if (target->empty()) return flag + " needs a value";
            return std::nullopt;
        };
        if (arg == "-h" || arg == "--help") {
            // Parsing goes on, so a bad option after --help is still reported as an error.
            help = true;
        } else if (arg == "--data-dir" || arg.rfind("--data-dir=", 0) == 0) {
            if (auto err = takeValue("--data-dir", out.dataDir)) return err;
        } else if (arg == "--settings" || arg.rfind("--settings=", 0) == 0) {
            if (auto err = takeValue("--settings", out.settingsFile)) return err;
        } else if (arg == "--") {
            // Everything after -- is positional, which lets a file name start with a dash.
            for (++i; i < argc; ++i) out.positional.emplace_back(argv[i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + arg;
        } else {
            // A lone "-" and an empty argument also end up here.
            out.positional.push_back(arg);
        }
    }
    return std::nullopt;
}

int dump(kit::SaveStore& store, const kit::BuildSettings& build, const fs::path& dataDir, std::string file) {
    // Accept a path into the data folder as well as one relative to it.
    if (fs::path(file).is_absolute()) {
        // Compares the paths as text only, without resolving links. With the data folder /d,
        // /d/a.es3 becomes a.es3, while /x/a.es3 gives ../x/a.es3 and so is handed to the store
        // unchanged.
        const fs::path rel = fs::path(file).lexically_normal().lexically_relative(fs::absolute(dataDir).lexically_normal());
        if (!rel.empty() && *rel.begin() != "..") file = rel.generic_string();
    }
    const kit::SaveSettings settings = kit::gameSaveSettings(file, build.savePassword);
    const kit::SaveFileStatus status = store.status(settings);
    if (status != kit::SaveFileStatus::Ok) {
        std::cerr << "velmora-save: cannot read " << file << " in " << dataDir.string() << ": "
                  << reasonFor(store, status) << "\n";
        return 1;
    }
    // Only reached with status Ok, which the dereference relies on. The replace handler prints
    // invalid UTF-8 as the replacement character, where the default handler would throw.
    std::cout << store.document(settings)->dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}

int check(kit::SaveStore& store, const kit::BuildSettings& build, const fs::path& dataDir) {
    std::error_code ec;
    // With an error code passed in, a folder that is missing or cannot be examined yields false
    // instead of an exception.
    if (!fs::is_directory(dataDir, ec)) {
        std::cerr << "velmora-save: " << dataDir.string() << " is not a folder\n";
        return 1;
    }
    std::vector<std::string> files = store.listFiles();
    // The game's own files: any of them that exists must be a readable save, whatever it is
    // (a folder or a device under one of these names is as unreadable as a damaged file).
    for (const char* name : Velmora::SaveFile::All) {
        std::error_code statEc;
        // symlink_status does not follow links, so a dangling link under one of these names still
        // counts as present. The search keeps a file the store has already listed from being
        // checked and counted twice.
        if (fs::symlink_status(dataDir / name, statEc).type() != fs::file_type::not_found && !statEc &&
            std::find(files.begin(), files.end(), name) == files.end())
            files.emplace_back(name);
    }
    // The names added above sit at the end; sorting gives the report a fixed order.
    std::sort(files.begin(), files.end());
    // An empty folder is not a failure: the loop has nothing to do and the result is 0.
    if (files.empty()) std::cout << "no save files in " << dataDir.string() << "\n";
    int bad = 0;
    for (const std::string& file : files) {
        const kit::SaveFileStatus status = store.status(kit::gameSaveSettings(file, build.savePassword));
        if (status == kit::SaveFileStatus::Ok) {
            std::cout << "ok " << file << "\n";
        } else {
            // A bad file does not stop the run, so the report covers every file in the list.
            ++bad;
            std::cout << "bad " << file << ": " << reasonFor(store, status) << "\n";
        }
    }
    // The per-file lines go to stdout and this total to stderr, so it stays visible when the
    // report is piped away.
    if (bad > 0) std::cerr << "velmora-save: " << bad << " of " << files.size() << " save files cannot be read\n";
    return bad > 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    Arguments args;
    bool help = false;
    // A parse error wins over --help, since this check comes first.
    if (auto err = parseArguments(argc, argv, args, help)) return usageError(*err);
    if (help) {
        std::cout << kUsage;
        return 0;
    }
    if (args.positional.empty()) return usageError("missing command");
    const std::string& command = args.positional[0];
    // The counts include the command itself: "dump FILE" makes two.
    if (command == "dump" && args.positional.size() != 2) return usageError("dump takes exactly one FILE");
    if (command == "check" && args.positional.size() != 1) return usageError("check takes no arguments");
    if (command == "keys" && args.positional.size() != 1) return usageError("keys takes no arguments");
    if (command != "dump" && command != "check" && command != "keys") return usageError("unknown command " + command);
    // Answered before the settings are loaded or a store is made, so listing the keys needs
    // neither.
    if (command == "keys") {
        std::cout << "file\tkey\ttype\tdefault\n";
        for (const Velmora::SaveKeys::RowText& row : Velmora::SaveKeys::Describe())
            std::cout << row.file << '\t' << row.key << '\t' << row.type << '\t' << row.fallback << '\n';
        return 0;
    }

    // Loaded while console echo is still on, so log lines written during the load can reach the
    // user.
    const kit::BuildSettings build =
        kit::BuildSettings::load(args.settingsFile.value_or(kit::BuildSettings::defaultPath()));
    // From here our own messages are the readable ones; the store's log lines would repeat them.
    engine::Log::setConsoleEcho(false);
    const fs::path dataDir = args.dataDir.value_or(engine::AppInfo::defaultDataDir(Velmora::app::kAppFolder));

    kit::SaveStoreOptions options;
    options.defaultFile = Velmora::SaveFile::Default;
    options.defaultPassword = build.savePassword;
    options.inspectOnly = true; // never move, rewrite or delete what we inspect
    kit::SaveStore store(dataDir, options);
    // Only dump and check get this far, and the count check above guarantees that positional[1]
    // exists for dump.
    return command == "dump" ? dump(store, build, dataDir, args.positional[1]) : check(store, build, dataDir);
}
