#include "game/core/SaveData.h"

#include <memory>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/core/Manager_Game.h"

namespace Velmora {

const kit::BuildSettings& SaveData::Build() {
    static const kit::BuildSettings defaults;
    const kit::BuildSettings* installed = engine::Engine::current()->service<kit::BuildSettings>();
    return installed ? *installed : defaults;
}

kit::SaveSettings SaveData::Settings(const char* path) {
    const Manager_Game* gm = Manager_Game::Instance();
    // The manager's copy of the password wins once its instance exists; before that the build's is
    // used.
    return kit::gameSaveSettings(path, gm ? gm->spw : Build().savePassword);
}

kit::SaveSettings SaveData::SettingsFor(const char* file) {
    // Compared as text, since comparing two const char pointers would test addresses.
    if (std::string_view(file) == SaveFile::Default) return Store().defaultSettings();
    return Settings(file);
}

kit::SaveStore& SaveData::Store() {
    engine::Engine* e = engine::Engine::current();
    if (auto* store = e->service<kit::SaveStore>()) return *store;
    // A run that installed no store (a narrow test) gets one in the app's data folder.
    static std::unique_ptr<kit::SaveStore> fallback;
    if (!fallback) {
        engine::Log::error("No save store installed; using " + e->app().dataDir().string());
        fallback = std::make_unique<kit::SaveStore>(e->app().dataDir());
    }
    // Registered as the service, so later calls return at the first check and share this one
    // store.
    e->setService<kit::SaveStore>(fallback.get());
    return *fallback;
}

kit::Analytics& SaveData::Analytics() {
    if (auto* a = engine::Engine::current()->service<kit::Analytics>()) return *a;
    static kit::Analytics silent; // no sinks: events go nowhere
    return silent;
}

void SaveData::DeleteAll() {
    kit::SaveStore& store = Store();
    for (const char* path : SaveFile::All) store.deleteFile(path);
    engine::PreferenceStore& prefs = engine::Engine::current()->prefs();
    prefs.deleteAll();
    // Flushed here so that the deletion does not wait for a later write.
    prefs.flush();
}

bool SaveData::Exists(const PrefKey& key) { return engine::Engine::current()->prefs().hasKey(key.name); }

std::optional<int> SaveData::Load(const PrefKey& key) {
    const engine::PreferenceStore& prefs = engine::Engine::current()->prefs();
    // Tells a missing key apart from a saved 0.
    if (!prefs.hasKey(key.name)) return std::nullopt;
    return prefs.getInt(key.name);
}

void SaveData::Save(const PrefKey& key, int value) {
    engine::PreferenceStore& prefs = engine::Engine::current()->prefs();
    prefs.setInt(key.name, value);
    // A row with flushOnWrite off stays unflushed here until something else flushes the store.
    if (key.flushOnWrite) prefs.flush();
}

int SaveData::LoadOrCreate(const PrefKey& key) {
    // A row without a fixed default is logged and then created as 0; owners that compute a default
    // call the two-argument form.
    if (!key.fallback) engine::Log::error(std::string("SaveData: ") + key.name + " has no fixed default");
    return LoadOrCreate(key, key.fallback.value_or(0));
}

int SaveData::LoadOrCreate(const PrefKey& key, int fallback) {
    if (const std::optional<int> saved = Load(key)) return *saved;
    Save(key, fallback);
    return fallback;
}

} // namespace Velmora
