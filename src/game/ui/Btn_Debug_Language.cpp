/*
 * Each press flips the stored Settings_Debug_Language between 1 and 0; whatever is not 1, a
 * missing value included, becomes 1.
 */
#include "game/ui/Btn_Debug_Language.h"

#include "engine/core/engine.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/SaveData.h"

namespace Velmora {

void Btn_Debug_Language::start() { SaveData::LoadOrCreate(SaveKeys::Settings_Debug_Language); }

void Btn_Debug_Language::OnPress() {
    Manager_Sounds::PlayEffect(SoundEffect::Tap);
    SaveData::Save(SaveKeys::Settings_Debug_Language, SaveData::Load(SaveKeys::Settings_Debug_Language) == 1 ? 0 : 1);
}

} // namespace Velmora
