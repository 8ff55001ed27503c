#pragma once
// Where the game's read-only files live: beside an installed binary (<prefix>/share/velmora,
// found from <prefix>/bin), else in the source tree the build came from.
#include <filesystem>

namespace engine {

std::filesystem::path assetsDir();

} // namespace engine
