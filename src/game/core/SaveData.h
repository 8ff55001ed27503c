#pragma once
// What the game keeps between runs, read and written by the rows of the key table
// (SaveKeys.h), so that every writer and reader agrees on file, password, type and default.
#include <optional>
#include <string>
#include <type_traits>

#include "engine/core/log.h"
#include "game/core/SaveKeys.h"
#include "kit/analytics/analytics.h"
#include "kit/build_settings.h"
#include "kit/save/save_store.h"

namespace Velmora {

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

    // Settings of a row's file: the game's password for the four game files, the store's own
    // settings for the default file. By value: made afresh from the password in force (a
    // short path and password), so no cached copy can outlive a password or a store.
    static kit::SaveSettings SettingsFor(const char* file);

    template <kit::SaveValue T>
    static bool Exists(const SaveKey<T>& key) {
        return Store().keyExists(key.name, SettingsFor(key.file));
    }
    // Nothing (without a log line) when the key is missing; a value of another type is logged.
    template <kit::SaveValue T>
    static std::optional<T> Load(const SaveKey<T>& key) {
        return Store().tryLoad<T>(key.name, SettingsFor(key.file));
    }
    template <kit::SaveValue T>
    static bool Save(const SaveKey<T>& key, const std::type_identity_t<T>& value) {
        return Store().save(key.name, value, SettingsFor(key.file));
    }
    // The saved value, or, when it is missing or unusable, the row's default, saved at once.
    template <kit::SaveValue T>
    static T LoadOrCreate(const SaveKey<T>& key) {
        if (!key.fallback) engine::Log::error("SaveData: " + key.name + " has no fixed default");
        return LoadOrCreate(key, key.fallback.value_or(T{}));
    }
    // The same with a default the owner computes (the row says which).
    template <kit::SaveValue T>
    static T LoadOrCreate(const SaveKey<T>& key, const std::type_identity_t<T>& fallback) {
        if (std::optional<T> saved = Load(key)) return *saved;
        Save(key, fallback);
        return fallback;
    }

    static bool Exists(const PrefKey& key);
    static std::optional<int> Load(const PrefKey& key);
    static void Save(const PrefKey& key, int value);
    static int LoadOrCreate(const PrefKey& key);
    static int LoadOrCreate(const PrefKey& key, int fallback);
};

} // namespace Velmora
