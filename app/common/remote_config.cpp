/*
 * Reads an update announcement from a JSON file of limited size and checks it field by field.
 * loadRemoteConfig() fetches the text and parseRemoteConfig() judges it. A problem in the content
 * drops the whole announcement, so the caller gets a default one and the reason is found in the
 * log.
 */
#include "remote_config.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/log.h"

namespace Velmora::app {

namespace {

Scene_Init::Announcement noUpdate(const std::string& why) {
    engine::Log::error("Remote config: " + why + "; no update announced");
    return {};
}

} // namespace

// A file that cannot be opened is logged only when required; faults in a file that does open are
// logged either way.
Scene_Init::Announcement loadRemoteConfig(const std::filesystem::path& file, bool required) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (required) return noUpdate("cannot read " + file.string());
        return {};
    }
    // An announcement is a few dozen bytes; reading an endless file (a device, a pipe) whole
    // would take all memory, so anything above the limit is malformed.
    std::string text(kMaxRemoteConfigBytes + 1, '\0');
    // Asks for one byte more than the limit, so a full buffer proves the file is too big. A
    // shorter file ends the read early, and gcount() gives its real length.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxRemoteConfigBytes)
        return noUpdate(file.string() + " is larger than " + std::to_string(kMaxRemoteConfigBytes / 1024) + " KB");
    return parseRemoteConfig(text, file.string());
}

Scene_Init::Announcement parseRemoteConfig(std::string_view text, const std::string& source) {
    if (text.size() > kMaxRemoteConfigBytes) return noUpdate(source + " is too large");
    // With exceptions turned off, broken JSON comes back as a discarded value.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return noUpdate(source + " is not a JSON object");

    Scene_Init::Announcement a;
    if (auto it = doc.find("isNeedUpdate"); it != doc.end()) {
        // The accepted types end up as text, so "1", 1 and true all become "1", which the
        // latestVer check below compares with.
        if (it->is_string()) a.isNeedUpdate = it->get<std::string>();
        else if (it->is_boolean()) a.isNeedUpdate = it->get<bool>() ? "1" : "0";
        else if (it->is_number_integer()) a.isNeedUpdate = std::to_string(it->get<long long>());
        else return noUpdate("isNeedUpdate has the wrong type");
    }
    for (auto [key, field] : {std::pair{"latestVer", &a.latestVer}, std::pair{"minUpdatableVer", &a.minUpdatableVer},
                              std::pair{"maxUpdatableVer", &a.maxUpdatableVer}}) {
        auto it = doc.find(key);
        if (it == doc.end()) continue;
        // The type is tested first because get<std::string>() throws on other types.
        if (!it->is_string() || !Scene_Init::ChangeVerStrToInt(it->get<std::string>()))
            return noUpdate(std::string(key) + " is not a version like 1.2.0");
        *field = it->get<std::string>();
    }
    if (a.isNeedUpdate == "1" && a.latestVer.empty()) return noUpdate("an update is announced without latestVer");
    engine::Log::info("Remote config: isNeedUpdate \"" + a.isNeedUpdate + "\", latestVer \"" + a.latestVer + "\"");
    return a;
}

} // namespace Velmora::app
