#pragma once
// The sound device behind the engine's audio sources. The backend owns the clip
// samples; the engine refers to clips by name. NullAudioBackend records what plays.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

using VoiceId = std::int32_t;
constexpr VoiceId kNoVoice = -1;

struct ClipInfo {
    std::string name;
    float lengthS = 0.0f;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Clips known to the backend (the game assigns them to sources by name).
    virtual std::vector<ClipInfo> clips() const = 0;
    virtual VoiceId play(const std::string& clip, float volume, bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    virtual void setMasterVolume(float volume) = 0;
    // Advances time for backends that simulate playback (the null backend).
    virtual void advance(float unscaledDtS) { (void)unscaledDtS; }
};

} // namespace engine
