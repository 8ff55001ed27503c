#pragma once
// The title's notice about save files that could not be read this start: what the player
// finds reset (medals, progress, positions, clocks) and where the old file was kept.
#include <filesystem>
#include <string>
#include <vector>

#include "kit/save/save_types.h"

namespace Velmora {

class SaveNoticeText {
public:
    // Empty when there is nothing to tell.
    static std::string Compose(const std::vector<kit::DamagedFile>& files, const std::filesystem::path& dataDir,
                               bool japanese);
    // What a player loses with one file, in words: "medals", "progress", ...
    static std::string WhatIsIn(const std::string& path, bool japanese);
};

} // namespace Velmora
