/*
 * Plays one clip at a time through the engine's current backend, keeping the voice id so that
 * later volume, mute and stop calls reach the running sound.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace engine {

void AudioSource::setVolume(float volume) {
    if (volume == m_volume) return;
    m_volume = volume;
    pushVolume();
}

void AudioSource::setMute(bool mute) {
    if (mute == m_mute) return;
    m_mute = mute;
    pushVolume();
}

// Muting sends zero but leaves m_volume alone, so unmuting restores it.
void AudioSource::pushVolume() {
    if (m_voice != kNoVoice) engine().audio().backend().setVolume(m_voice, m_mute ? 0.0f : m_volume);
}

void AudioSource::play() {
    // Ends the previous voice first; its id is about to be overwritten.
    stop();
    if (m_clip.empty()) return;
    m_voice = engine().audio().backend().play(m_clip, m_mute ? 0.0f : m_volume, loop);
}

void AudioSource::stop() {
    if (m_voice == kNoVoice) return;
    if (Engine* e = Engine::current()) e->audio().backend().stop(m_voice);
    m_voice = kNoVoice;
}

bool AudioSource::isPlaying() const {
    return m_voice != kNoVoice && engine().audio().backend().isPlaying(m_voice);
}

} // namespace engine
