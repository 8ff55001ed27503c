/*
 * Plays music and effects through audio sources that awake creates once on an object kept across
 * scene loads. Awake turns the saved sound setting into volumes, update copies those volumes and
 * the mute flag to every source each frame, and the play calls choose a clip by index. A change to
 * the volume fields therefore needs no further call to be heard. Until awake has created the
 * sources, the play calls and StopBGM do nothing.
 */
#include "game/audio_ads/Manager_Sounds.h"

#include <iterator>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/game_object.h"
#include "game/core/SaveData.h"

namespace Velmora {

// Mute is left at its default of false, which is why callers copy BGM and SE one by one instead of
// assigning the whole struct.
Manager_Sounds::SoundVolume Manager_Sounds::VolumesFor(int setting) {
    SoundVolume v;
    switch (setting) {
    case 0: // silent
        v.BGM = 0.0f;
        v.SE = 0.0f;
        break;
    case 1: // effects only
        v.BGM = 0.0f;
        v.SE = 1.0f;
        break;
    default:
        v.BGM = 0.5f;
        v.SE = 1.0f;
        break;
    }
    return v;
}

void Manager_Sounds::awake() {
    // A second copy returns before it makes any sources, so its BGMsource stays null and its
    // update does nothing.
    if (Instance() && Instance() != this) {
        engine().destroy(gameObject());
        return;
    }
    SetInstance(this);
    engine().dontDestroyOnLoad(gameObject());

    if (const std::optional<int> saved = SaveData::Load(SaveKeys::isSound)) isSound = *saved;
    // An unknown value is replaced on disk too: a saved 7 becomes 2, giving music 0.5 and effects
    // 1.0. A missing value keeps the field's 2 without saving it.
    if (isSound != 0 && isSound != 1 && isSound != 2) {
        isSound = 2;
        SaveData::Save(SaveKeys::isSound, 2);
    }
    const SoundVolume v = VolumesFor(isSound);
    volume.BGM = v.BGM;
    volume.SE = v.SE;

    BGMsource = &gameObject().addComponent<engine::AudioSource>();
    BGMsource->loop = true;
    for (auto& src : SEsources) src = &gameObject().addComponent<engine::AudioSource>();
}

void Manager_Sounds::update() {
    if (!BGMsource) return;
    BGMsource->setMute(volume.Mute);
    BGMsource->setVolume(volume.BGM);
    for (engine::AudioSource* src : SEsources) {
        src->setMute(volume.Mute);
        src->setVolume(volume.SE);
    }
}

const std::string& Manager_Sounds::CurrentBGM() const {
    static const std::string none;
    return BGMsource ? BGMsource->clip() : none;
}

void Manager_Sounds::PlayBGM(int index) {
    if (!BGMsource || index < 0 || index >= static_cast<int>(BGM.size())) return;
    // Asking for the track that is already playing lets it run on instead of starting it again.
    if (BGMsource->clip() == BGM[index] && BGMsource->isPlaying()) return;
    BGMsource->stop();
    BGMsource->setClip(BGM[index]);
    BGMsource->setVolume(volume.BGM);
    BGMsource->play();
}

void Manager_Sounds::StopBGM() {
    if (!BGMsource) return;
    BGMsource->stop();
    BGMsource->setClip({});
}

const char* Manager_Sounds::EffectName(int index) {
    static constexpr const char* kNames[] = {"CourseStart", "Confirm",   "Refused",     "Close",   "Locked", "Open",
                                             "MedalGift",   "LessonDone", "Erase",       "Toggle",  "MissionDone",
                                             "Payment",     "TimeUp",    "Tap",         "CourseReady", "Licence",
                                             "SpringJump"};
    // Only the length is checked here, so the names must be kept in enum order by hand.
    static_assert(std::size(kNames) == static_cast<std::size_t>(SoundEffect::SpringJump) + 1);
    return index >= 0 && index < static_cast<int>(std::size(kNames)) ? kNames[index] : "(none)";
}

// The first idle source takes the clip. When all 14 are busy the new effect is dropped, and no
// running one is cut off.
void Manager_Sounds::PlaySE(int index) {
    if (!BGMsource || index < 0 || index >= static_cast<int>(SE.size())) return;
    for (engine::AudioSource* src : SEsources) {
        if (src->isPlaying()) continue;
        src->setClip(SE[index]);
        src->setVolume(volume.SE);
        src->play();
        if (LogEffects) engine::Log::info(std::string("Sound effect: ") + EffectName(index));
        return;
    }
}

void Manager_Sounds::StopSE() {
    // The entries are null until awake has run, hence the check on each.
    for (engine::AudioSource* src : SEsources)
        if (src) {
            src->stop();
            src->setClip({});
        }
}

} // namespace Velmora
