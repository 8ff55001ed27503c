/*
 * Holds a source's settings and its one voice; disabling or destroying the component stops the
 * sound.
 */
#pragma once
// A sound player on a GameObject: one clip (by name), volume, loop, mute.
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
public:
    const std::string& clip() const { return m_clip; }
    // A running voice keeps its old clip until the next play().
    void setClip(std::string clip) { m_clip = std::move(clip); }
    float volume() const { return m_volume; }
    void setVolume(float volume);
    bool mute() const { return m_mute; }
    void setMute(bool mute);
    // Read only by play(), so a change does not affect a voice already running.
    bool loop = false;

    void play();
    void stop();
    bool isPlaying() const;

    void onDisable() override { stop(); }
    void onDestroy() override { stop(); }

private:
    void pushVolume();
    std::string m_clip;
    float m_volume = 1.0f;
    bool m_mute = false;
    VoiceId m_voice = kNoVoice;
};

} // namespace engine
