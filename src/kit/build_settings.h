#pragma once
// Settings baked into a build (assets/build_settings.json): the save password, store and
// share links, house-ad unit ids. The password is a secret of the build: never log or show it.
#include <filesystem>
#include <string>

namespace kit {

inline constexpr const char* kDefaultSavePassword = "Tq7PzLr2VbNe";

struct BuildSettings {
    std::string savePassword = kDefaultSavePassword;
    std::string storePageUrl = "https://velmora.example/store";
    std::string bannerAdUnit = "velmora-house-banner-01";
    std::string interstitialAdUnit = "velmora-house-interstitial-01";
    std::string shareUrl = "https://velmora.example/share";
    std::string channelUrl = "https://velmora.example/channel";

    // Missing or malformed file: defaults and a logged error. A field of the wrong type
    // keeps its default (logged by name, never by value).
    static BuildSettings load(const std::filesystem::path& path);
    // <assets>/build_settings.json of this build.
    static std::filesystem::path defaultPath();
};

} // namespace kit
