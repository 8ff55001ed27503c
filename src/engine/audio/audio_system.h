#pragma once
// The engine's side of sound: the backend in use and the master volume
// (the listener's volume, which scales every source).
#include <memory>

#include "engine/audio/audio_backend.h"

namespace engine {

class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();
    // Borrowed; null restores the built-in null backend.
    void setBackend(AudioBackend* backend);
    AudioBackend& backend() { return *m_backend; }
    float masterVolume() const { return m_master; }
    void setMasterVolume(float volume);
    void advance(float unscaledDtS) { m_backend->advance(unscaledDtS); }

private:
    std::unique_ptr<AudioBackend> m_null;
    AudioBackend* m_backend;
    float m_master = 1.0f;
};

} // namespace engine
