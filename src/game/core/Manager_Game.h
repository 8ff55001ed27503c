#pragma once
// The one app-wide game component: save password, chosen character, pause flag and
// ad pacing numbers. Created in the boot scene, survives every scene load; a copy
// brought by a later load removes itself. Also owns the language rule.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "kit/save/save_types.h"

namespace Velmora {

class Manager_Game : public engine::Component, public engine::AppSingleton<Manager_Game> {
public:
    bool isPause = false;
    bool isGame = false;
    bool isOnAdBoard = false;
    int CharaID = 0;
    int interstitial_interval = 1;
    int interstitial_min = 2;
    int review_interval = 36;
    std::string spw;
    std::string googlePlayURL;
    bool isDebug = false;
    // The scene the car showroom goes back to (the title or the school).
    std::string showroomReturnScene = "Scene_Start";
    // Save files that could not be read at start-up (moved aside or left in place); the title
    // tells the player.
    std::vector<kit::DamagedFile> damagedSaves;

    // "English" when the debug override is on, else the device's language name.
    static std::string IsDeviceLanguage();
    static bool IsJapanese() { return IsDeviceLanguage() == "Japanese"; }

    int AppStartUpCount() const { return App_StartUp; }

    void awake() override;

private:
    int App_StartUp = 0;
};

} // namespace Velmora
