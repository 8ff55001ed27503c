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

class Manager_Sounds : public engine::Component, public engine::AppSingleton<Manager_Sounds> {
public:
    struct SoundVolume {
        float BGM = 0.5f;
        float SE = 1.0f;
        bool Mute = false;
        void Init() { *this = SoundVolume{}; }
    };

    static constexpr int kPoolSize = 14;

    int isSound = 2;
    SoundVolume volume;
    std::vector<std::string> BGM; // clip names by music index (assigned in the scene)
    std::vector<std::string> SE;  // clip names by effect index

    // Plays effect `index` when the app's sound manager exists (narrow tests may have none).
    static void PlayEffect(int index) {
        if (Manager_Sounds* sounds = Instance()) sounds->PlaySE(index);
    }

    void PlayBGM(int index);
    void StopBGM();
    void PlaySE(int index);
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
