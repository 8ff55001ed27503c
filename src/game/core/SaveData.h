#pragma once
// The one catalogue of what the game keeps between runs: the save files, their keys,
// and the preference keys. Components build their file settings from here so that
// every writer and reader agrees on paths and password.
#include <string>

#include "kit/analytics/analytics.h"
#include "kit/build_settings.h"
#include "kit/save/save_store.h"

namespace Velmora {

namespace SaveFile {
inline constexpr const char* Ply = "ud/ply.es3";
inline constexpr const char* Mny = "ud/mny.es3";
inline constexpr const char* Tim = "ud/tim.es3";
inline constexpr const char* Loc = "ud/loc.es3";
inline constexpr const char* Default = "SaveData.es3";
} // namespace SaveFile

namespace PrefKey {
inline constexpr const char* QualityLv = "QualityLv";
inline constexpr const char* Settings_Debug_Language = "Settings_Debug_Language";
inline constexpr const char* InterstitialCount = "InterstitialCount";
inline constexpr const char* ControlDriveMode = "ControlDriveMode";
// Whether the first start's control question is answered (0 waiting, 1 answered).
inline constexpr const char* ControlDriveModeChosen = "ControlDriveModeChosen";
inline constexpr const char* TipsDisplay = "TipsDisplay";
inline constexpr const char* isSound = "isSound";
inline constexpr const char* SelectedRCCVehicle = "SelectedRCCVehicle";
} // namespace PrefKey

class SaveData {
public:
    // The build's settings (save password, links, ad units); the built-in defaults when a run
    // installed none.
    static const kit::BuildSettings& Build();
    // Settings for one of the four encrypted game files, with the save password.
    static kit::SaveSettings Settings(const char* path);
    // The store of this run (installed by the app or the test; created on demand otherwise).
    static kit::SaveStore& Store();
    static kit::Analytics& Analytics();
    // Deletes the five save files and every preference, in that order.
    static void DeleteAll();
};

} // namespace Velmora
