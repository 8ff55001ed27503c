/*
 * Keeps one constant row per control mode and finds the row for a stored number.
 */
#include "game/driving/DriveMode.h"

#include <array>

namespace Velmora {

namespace {

constexpr std::array<DriveModeInfo, 5> kDriveModes{{
    {DriveMode::Stick, "スティック", "Stick", true, false, false, false, false},
    {DriveMode::Wheel, "ハンドル モード", "Steering Wheel Mode", false, true, false, false, false},
    {DriveMode::Buttons, "ボタン", "Buttons", false, false, true, false, false},
    {DriveMode::DriveStick, "ジョイスティック", "Drive stick", false, false, false, true, false},
    {DriveMode::Plain, "大きいボタン", "Big buttons", false, false, false, false, true},
}};

} // namespace

std::span<const DriveModeInfo> DriveModes() { return kDriveModes; }

const DriveModeInfo& DriveModeOf(int stored) {
    for (const DriveModeInfo& m : kDriveModes)
        if (m.stored() == stored) return m;
    // Indexing by enumerator works only while the rows stay in enumerator order: Wheel is 1, the
    // second row. A stored 7, say, matches no row and ends here.
    return kDriveModes[static_cast<std::size_t>(DriveMode::Wheel)];
}

} // namespace Velmora
