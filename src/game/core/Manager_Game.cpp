/*
 * Sets up app-wide state once, in an awake whose steps depend on each other: the instance is
 * registered, the password is set, and only then are encrypted values read. It then counts the
 * start, reports it to analytics and gathers notices of damaged save files.
 */
#include "game/core/Manager_Game.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/core/SaveData.h"
#include "kit/save/date_time.h"

namespace Velmora {

std::string Manager_Game::IsDeviceLanguage() {
    engine::Engine* e = engine::Engine::current();
    // A missing preference loads as an empty optional, which never equals 1, so the device
    // language applies.
    if (SaveData::Load(SaveKeys::Settings_Debug_Language) == 1) return "English";
    return e->app().systemLanguage();
}

void Manager_Game::awake() {
    isPause = false;
    isGame = false;
    isOnAdBoard = false;
    isDebug = false;
    interstitial_interval = 1;
    interstitial_min = 2;

    if (Instance() && Instance() != this) {
        engine().destroy(gameObject());
        return;
    }
    SetInstance(this);
    engine().dontDestroyOnLoad(gameObject());

    // Must come before the first load below: once the instance is set, SaveData::Settings takes
    // the password from spw and no longer from the build settings.
    spw = SaveData::Build().savePassword;
    googlePlayURL = SaveData::Build().storePageUrl;

    const engine::LocalDateTime now = engine().app().now();
    // The current time is written only when no usable value is saved; otherwise the older one is
    // kept.
    const kit::DateTime lastLogin =
        SaveData::LoadOrCreate(SaveKeys::Last_Login, {now.year, now.month, now.day, now.hour, now.minute, now.second});
    engine::Log::info("Last_Login:" + lastLogin.toString());

    App_StartUp = SaveData::Load(SaveKeys::App_StartUp).value_or(0) + 1;
    SaveData::Save(SaveKeys::App_StartUp, App_StartUp);

    CharaID = SaveData::LoadOrCreate(SaveKeys::CharaID);

    SaveData::Analytics().logEvent("App_StartUp", {{"App_StartUp", App_StartUp}});

    // Every file is opened now, not when its owner first needs it, so the title can tell the
    // player about all of them before play starts.
    kit::SaveStore& store = SaveData::Store();
    for (const char* file : SaveFile::All) store.status(SaveData::SettingsFor(file));
    // Collected after the loop, so that the notices cover every file in the list.
    damagedSaves = store.takeDamageNotices();
    for (const kit::DamagedFile& d : damagedSaves)
        engine::Log::error("Save file could not be read and " +
                           std::string(d.keptInPlace ? "was left in place: " : "was set aside: ") + d.path);
}

} // namespace Velmora
