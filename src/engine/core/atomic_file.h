#pragma once
// Durable whole-file replacement: write a fresh temp file beside the target, fsync it, rename
// it over the target and fsync the folder. A crash leaves the old or the new file, never a mix.
// The temp file is created exclusively under a unique name and never through a symlink, so
// nothing planted beside the target can redirect the write.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// The file ends up owner-only (0600): it may hold a player's progress or settings.
bool writeFileAtomically(const std::filesystem::path& path, std::span<const unsigned char> bytes,
                         std::string* error = nullptr);
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// For a name writeFileAtomically gives its temp files (or the older "<file>.tmp"), the name of
// the file it was meant to replace; otherwise nullopt.
std::optional<std::string> atomicTempTarget(std::string_view fileName);

// Removes the temp files a crash left in dir (recursively when asked) for targets whose name
// ends with targetExtension (".es3"); returns how many went.
int removeStaleTempFiles(const std::filesystem::path& dir, bool recursive, std::string_view targetExtension);

} // namespace engine
