#pragma once
// Calls from the catalogues into the game scene's hub and its popups. The game scene
// and the under popup register themselves here when they are created; while they are
// missing (boot and title scenes, narrow tests) a call logs the accessor's error line
// and play goes on.
#include <functional>
#include <string>

namespace Velmora {

class PlayServices {
public:
    using MedalDisplay = std::function<void(int)>;
    using UnderPopup = std::function<void(const std::string& type, const std::string& id)>;

    static void SetMedalDisplay(MedalDisplay fn);
    static void SetUnderPopup(UnderPopup fn);

    static void ShowMedals(int medal);                                // Scene_Game.DispMedalTxt
    static void AnnounceUnder(const std::string& type, const std::string& id); // Controller_UI_PopupUnder.Show
};

} // namespace Velmora
