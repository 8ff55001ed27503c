/*
 * Steps the sound setting through 0, 1 and 2 on each press, applies its volumes, shows the
 * matching sprite and saves it. A press also completes mission 0008 if that is still open and a
 * mission manager exists.
 */
#include "game/audio_ads/Btn_Sound.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/SaveData.h"
#include "game/world/Manager_Mission.h"

namespace Velmora {

void Btn_Sound::ShowSprite(int setting) {
    if (!image) image = gameObject().getComponent<engine::UiImage>();
    if (!image) return;
    image->setSprite(setting == 1 ? p1 : setting == 2 ? p2 : p0);
}

void Btn_Sound::start() {
    if (Manager_Sounds* s = Manager_Sounds::Instance()) ShowSprite(s->isSound);
    if (Manager_Mission* m = Manager_Mission::TryInstance()) isMissionDone_0008 = m->CheckDoneMission("0008");
}

void Btn_Sound::OnPress() {
    Manager_Sounds* s = Manager_Sounds::Instance();
    if (!s) return;
    s->isSound = (s->isSound + 1) % 3;
    // A negative setting keeps its sign under %: -5 gives -4 % 3 = -1, reset here to 0.
    if (s->isSound < 0) s->isSound = 0;
    ShowSprite(s->isSound);
    const Manager_Sounds::SoundVolume v = Manager_Sounds::VolumesFor(s->isSound);
    // Volumes are set before PlaySE, so the new setting is in place when the toggle sound starts.
    s->volume.BGM = v.BGM;
    s->volume.SE = v.SE;
    s->PlaySE(SoundEffect::Toggle);
    SaveData::Analytics().logEvent("Open_Pause", {{"Type", std::string("Button")}, {"isSound", s->isSound}});
    SaveData::Save(SaveKeys::isSound, s->isSound);
    // The title has no missions: the button only counts one in the game scene.
    if (!isMissionDone_0008)
        if (Manager_Mission* m = Manager_Mission::TryInstance()) {
            m->SetDoneMission("0008");
            isMissionDone_0008 = true;
        }
}

} // namespace Velmora
