#pragma once
// Controller of the boot scene: resets the quality level, remembers what the player
// answered to the update prompt, and hands over to the title once the splash is done.
// The update gate holds the title back while its prompt is open.
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/singleton.h"

namespace engine {
class GameObject;
class UiText;
} // namespace engine

namespace Velmora {

class Scene_Init : public engine::Component, public engine::SceneSingleton<Scene_Init> {
public:
    engine::GameObject* UI_Updater = nullptr;
    engine::UiText* Explain_txt = nullptr;
    engine::UiText* CloseUntilNext_txt = nullptr;
    engine::UiText* CloseUntilTomorrow_txt = nullptr;
    engine::UiText* LinkToURL_txt = nullptr;
    engine::GameObject* Aoi = nullptr;

    // The announcement of an outside source (remote configuration). Empty strings keep
    // the values the scene starts with.
    struct Announcement {
        std::string isNeedUpdate;
        std::string latestVer;
        std::string minUpdatableVer;
        std::string maxUpdatableVer;
    };
    void SetAnnouncement(const Announcement& a);

    // "1.2.3" → 1002003; nullopt when the string has fewer than three integer parts.
    static std::optional<int> ChangeVerStrToInt(const std::string& VER);
    bool IsNeedUpdate();
    void CheckUpdate();
    void Open_Updater();

    void LinkToURL();
    void CloseUntilTomorrow();
    void CloseUntilNext();
    void CloseJust();

    bool IsUpdaterOpen() const;
    const std::string& CheckedVer() const { return checkedVer; }
    int CheckedToday() const { return checkedToday; }

    void awake() override;
    void update() override;

private:
    void LoadTitle();

    std::string isNeedUpdate;
    std::string minUpdatableVer = "1.0.000";
    std::string maxUpdatableVer;
    std::string checkedVer;
    std::string latestVer;
    int checkedToday = 0;
    bool isSplashDone = false;
    bool titleRequested = false;
};

} // namespace Velmora
