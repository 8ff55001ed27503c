#pragma once
// The app-wide player of music and sound effects by index: one looping music source
// and a pool of 14 effect sources so effects can overlap. Also holds the player's
// sound setting (0 silent, 1 effects only, 2 everything), kept in the preferences.
#include <array>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/singleton.h"

namespace Velmora {

// The sound effects by what they say to the player; the values are the clip indices.
enum class SoundEffect : int {
    CourseStart = 0, // a course run starts
    Confirm = 1,     // character chosen, start pressed, update link
    Refused = 2,     // refused for want of medals, or not possible now
    Close = 3,       // a screen is closed or left
    Locked = 4,      // a locked door, a lesson car outside a lesson
    Open = 5,        // reception opens, a lesson resumes, a reset is cancelled
    MedalGift = 6,   // the debug medal gift
    LessonDone = 7,  // a lesson done, the first-lesson notice
    Erase = 8,       // all data deleted; also the share button
    Toggle = 9,      // a switch or arrow: sound setting, car class, a conversation ends
    MissionDone = 10,
    Payment = 11, // medals paid
    TimeUp = 12,  // the lesson's time has run out
    Tap = 13,     // menu taps
    CourseReady = 14,
    Licence = 15,    // the provisional licence is granted
    SpringJump = 16, // the spring course's shortcut
};

// The music tracks by where they play; the values are the clip indices.
enum class Music : int {
    School = 0,       // the game scene
    Title = 1,        // the title screen
    UpdatePrompt = 2, // the boot scene's update prompt
};

class Manager_Sounds : public engine::Component, public engine::AppSingleton<Manager_Sounds> {
public:
    struct SoundVolume {
        float BGM = 0.5f;
        float SE = 1.0f;
        bool Mute = false;
        void Init() { *this = SoundVolume{}; }
    };

    static constexpr int kPoolSize = 14;
    // Logs each effect as it starts ("Sound effect: Locked"): what a player hears, for runs
    // without a speaker that check it.
    static inline bool LogEffects = false;
    // The effect's name as SoundEffect spells it; "(none)" for an index it does not have.
    static const char* EffectName(int index);

    int isSound = 2;
    SoundVolume volume;
    std::vector<std::string> BGM; // clip names by music index (assigned in the scene)
    std::vector<std::string> SE;  // clip names by effect index

    // Plays the effect when the app's sound manager exists (narrow tests may have none).
    static void PlayEffect(SoundEffect effect) {
        if (Manager_Sounds* sounds = Instance()) sounds->PlaySE(effect);
    }
    // The same by clip index, for code written before the names.
    static void PlayEffect(int index) {
        if (Manager_Sounds* sounds = Instance()) sounds->PlaySE(index);
    }
    // Plays the music when the app's sound manager exists.
    static void PlayMusic(Music music) {
        if (Manager_Sounds* sounds = Instance()) sounds->PlayBGM(music);
    }

    void PlayBGM(int index);
    void PlayBGM(Music music) { PlayBGM(static_cast<int>(music)); }
    void StopBGM();
    void PlaySE(int index);
    void PlaySE(SoundEffect effect) { PlaySE(static_cast<int>(effect)); }
    void StopSE();

    // The volumes a setting stands for; the same at start-up and on a press.
    static SoundVolume VolumesFor(int setting);
    const std::string& CurrentBGM() const;

    void awake() override;
    void update() override;

private:
    engine::AudioSource* BGMsource = nullptr;
    std::array<engine::AudioSource*, kPoolSize> SEsources{};
};

} // namespace Velmora
