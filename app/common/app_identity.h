#pragma once
// Who this app is to the machine and to the player: its folder name under the XDG data, config
// and cache folders, and the two lines of the start-up card.
namespace Velmora::app {

inline constexpr const char* kAppFolder = "velmora";
inline constexpr const char* kSplashTitle = "Velmora";
inline constexpr const char* kSplashSubtitle = "DRIVING SCHOOL";

} // namespace Velmora::app
