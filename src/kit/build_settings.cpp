/*
 * Loads build settings by starting from the defaults and replacing a field only when the JSON
 * holds a non-empty string for it. Callers therefore get a usable value in every field, whether
 * the file is absent, broken or partial.
 */
#include "kit/build_settings.h"

#include "engine/core/asset_paths.h"
#include "engine/core/log.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace kit {

BuildSettings BuildSettings::load(const std::filesystem::path& path) {
    BuildSettings settings;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::error("BuildSettings: cannot open " + path.string() + ", using defaults");
        return settings;
    }
    // With exceptions off, a syntax error yields a discarded value, which the object check below
    // rejects along with arrays and plain values.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        // The parser's message may quote the file's bytes (the password): keep it out of the log.
        engine::Log::error("BuildSettings: " + path.string() + " is not a JSON object, using defaults");
        return settings;
    }
    // Maps each JSON key to its member; a new setting needs an entry here or it keeps its default.
    const std::pair<const char*, std::string*> fields[] = {
        {"savePassword", &settings.savePassword},
        {"storePageUrl", &settings.storePageUrl},
        {"bannerAdUnit", &settings.bannerAdUnit},
        {"interstitialAdUnit", &settings.interstitialAdUnit},
        {"shareUrl", &settings.shareUrl},
        {"channelUrl", &settings.channelUrl},
    };
    for (const auto& [name, target] : fields) {
        auto it = doc.find(name);
        // A missing key is normal and is not logged.
        if (it == doc.end()) continue;
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
            engine::Log::error(std::string("BuildSettings: field \"") + name + "\" in " + path.string() +
                               " must be a non-empty string, using the default");
            continue;
        }
        *target = it->get<std::string>();
    }
    return settings;
}

std::filesystem::path BuildSettings::defaultPath() {
    return engine::assetsDir() / "build_settings.json";
}

} // namespace kit
