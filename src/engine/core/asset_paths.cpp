/*
 * Finds the asset folder once, from the running binary's location on Linux, or else from the path
 * set at build time.
 */
#include "engine/core/asset_paths.h"

#include <system_error>

namespace engine {

namespace {

std::filesystem::path findAssetsDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // A binary at /opt/game/bin/app gives /opt/game/share/velmora; the folder counts only if
        // it holds build_settings.json.
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "velmora";
        if (std::filesystem::exists(installed / "build_settings.json", ec)) return installed;
    }
    return VELMORA_ASSETS_DIR;
}

} // namespace

std::filesystem::path assetsDir() {
    // The answer cannot change while the process runs.
    static const std::filesystem::path dir = findAssetsDir();
    return dir;
}

} // namespace engine
