#pragma once
// Calls the catalogues make into the rest of the game scene, gathered in one place so
// the catalogues stay usable in the boot and title scenes and in narrow tests: when the
// receiving component is missing, its accessor logs "<Class> Instance Error" and play goes on.
#include <functional>
#include <string>

namespace Velmora {

class PlayServices {
public:
    using UnderPopup = std::function<void(const std::string& type, const std::string& id)>;
    // The under popup registers itself while it lives.
    static void SetUnderPopup(UnderPopup fn);

    static void ShowMedals(int medal);                                          // Scene_Game.DispMedalTxt
    static void AnnounceUnder(const std::string& type, const std::string& id); // Controller_UI_PopupUnder.Show
    // The car class of the booked lesson, as the driving manager keeps it.
    static int LessonCarNum();
};

} // namespace Velmora
