#include "game/core/Manager_Game.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/core/SaveData.h"
#include "kit/save/date_time.h"

namespace Velmora {

std::string Manager_Game::IsDeviceLanguage() {
    engine::Engine* e = engine::Engine::current();
    if (e->prefs().getInt(PrefKey::Settings_Debug_Language) == 1) return "English";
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

    spw = SaveData::Build().savePassword;
    googlePlayURL = SaveData::Build().storePageUrl;

    kit::SaveStore& store = SaveData::Store();
    const kit::SaveSettings ply = SaveData::Settings(SaveFile::Ply);

    kit::DateTime lastLogin;
    if (auto saved = store.tryLoad<kit::DateTime>("Last_Login", ply))
        lastLogin = *saved;
    else {
        const engine::LocalDateTime now = engine().app().now();
        lastLogin = {now.year, now.month, now.day, now.hour, now.minute, now.second};
        store.save("Last_Login", lastLogin, ply);
    }
    engine::Log::info("Last_Login:" + lastLogin.toString());

    auto startUps = store.tryLoad<std::int32_t>("App_StartUp");
    App_StartUp = startUps ? *startUps + 1 : 1;
    store.save("App_StartUp", static_cast<std::int32_t>(App_StartUp));

    auto chara = store.tryLoad<std::int32_t>("CharaID", ply);
    if (chara) CharaID = *chara;
    else {
        CharaID = 0;
        store.save("CharaID", std::int32_t{0}, ply);
    }

    SaveData::Analytics().logEvent("App_StartUp", {{"App_StartUp", App_StartUp}});

    // Every file is opened now, not when its owner first needs it, so the title can tell the
    // player about all of them before play starts.
    store.status(store.defaultSettings());
    for (const char* file : {SaveFile::Ply, SaveFile::Mny, SaveFile::Tim, SaveFile::Loc})
        store.status(SaveData::Settings(file));
    damagedSaves = store.takeDamageNotices();
    for (const kit::DamagedFile& d : damagedSaves)
        engine::Log::error("Save file could not be read and " +
                           std::string(d.keptInPlace ? "was left in place: " : "was set aside: ") + d.path);
}

} // namespace Velmora
