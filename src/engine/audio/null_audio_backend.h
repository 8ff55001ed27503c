#pragma once
// A backend without a device: it remembers what was played and lets each voice run
// for its clip's length, so "is it still playing?" answers as it would with sound.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    struct PlayRecord {
        std::string clip;
        float volume;
        bool loop;
    };

    NullAudioBackend();
    void setClipLength(const std::string& clip, float lengthS) { m_lengths[clip] = lengthS; }

    std::vector<ClipInfo> clips() const override;
    VoiceId play(const std::string& clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override;
    void setMasterVolume(float volume) override { m_master = volume; }
    void advance(float unscaledDtS) override;

    const std::vector<PlayRecord>& played() const { return m_played; }
    float masterVolume() const { return m_master; }
    float voiceVolume(VoiceId voice) const;
    int playingCount() const;

private:
    struct Voice {
        std::string clip;
        float remainingS;
        float volume;
        bool loop;
        bool playing;
    };
    float lengthOf(const std::string& clip) const;
    std::map<std::string, float> m_lengths;
    std::vector<Voice> m_voices;
    std::vector<PlayRecord> m_played;
    float m_master = 1.0f;
};

} // namespace engine
