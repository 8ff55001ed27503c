#pragma once
// The update announcement an outside service publishes, read from a JSON file:
//   {"isNeedUpdate": "1", "latestVer": "1.2.0", "minUpdatableVer": "1.0.000", "maxUpdatableVer": "1.1.5"}
// Anything missing, malformed or out of range is logged and read as "no update".
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/scenes/Scene_Init.h"

namespace Velmora::app {

inline constexpr std::size_t kMaxRemoteConfigBytes = 64 * 1024;

// Parses an announcement already read; source names it in log lines.
Scene_Init::Announcement parseRemoteConfig(std::string_view text, const std::string& source);
Scene_Init::Announcement loadRemoteConfig(const std::filesystem::path& file, bool required);

} // namespace Velmora::app
