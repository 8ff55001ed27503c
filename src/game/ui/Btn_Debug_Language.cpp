#include "game/ui/Btn_Debug_Language.h"

#include "engine/core/engine.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/SaveData.h"

namespace Velmora {

void Btn_Debug_Language::start() {
    engine::PreferenceStore& prefs = engine().prefs();
    if (!prefs.hasKey(PrefKey::Settings_Debug_Language)) {
        prefs.setInt(PrefKey::Settings_Debug_Language, 0);
        prefs.flush();
    }
}

void Btn_Debug_Language::OnPress() {
    Manager_Sounds::PlayEffect(SoundEffect::Tap);
    engine::PreferenceStore& prefs = engine().prefs();
    prefs.setInt(PrefKey::Settings_Debug_Language, prefs.getInt(PrefKey::Settings_Debug_Language) == 1 ? 0 : 1);
    prefs.flush();
}

} // namespace Velmora
