/*
 * Routes sound to a borrowed backend or the built-in silent one, keeping the master volume across
 * switches.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/null_audio_backend.h"

namespace engine {

AudioSystem::AudioSystem() : m_null(std::make_unique<NullAudioBackend>()), m_backend(m_null.get()) {}
AudioSystem::~AudioSystem() = default;

void AudioSystem::setBackend(AudioBackend* backend) {
    m_backend = backend ? backend : m_null.get();
    // The incoming backend has not been told the current volume yet.
    m_backend->setMasterVolume(m_master);
}

void AudioSystem::setMasterVolume(float volume) {
    m_master = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    m_backend->setMasterVolume(m_master);
}

} // namespace engine
