#pragma once
// The update announcement an outside service publishes, read from a JSON file:
//   {"isNeedUpdate": "1", "latestVer": "1.2.0", "minUpdatableVer": "1.0.000", "maxUpdatableVer": "1.1.5"}
// Anything missing, malformed or out of range is logged and read as "no update".
#include <filesystem>

#include "game/scenes/Scene_Init.h"

namespace Velmora::app {

Scene_Init::Announcement loadRemoteConfig(const std::filesystem::path& file, bool required);

} // namespace Velmora::app
