/*
 * Simulates playback by counting down each voice's remaining time. play() logs the request and
 * appends a voice, and advance() ends voices whose time is up. Voices are not removed, so an id
 * stays valid as an index for the backend's lifetime.
 */
#include "engine/audio/null_audio_backend.h"

namespace engine {

NullAudioBackend::NullAudioBackend() {
    // Default lengths in seconds; setClipLength can replace them or add clips.
    for (int i = 0; i < 3; ++i) m_lengths["bgm" + std::to_string(i)] = 16.0f;
    for (int i = 0; i < 17; ++i) m_lengths["se" + std::to_string(i)] = 0.5f;
}

float NullAudioBackend::lengthOf(const std::string& clip) const {
    auto it = m_lengths.find(clip);
    // An unlisted clip still plays, for half a second.
    return it == m_lengths.end() ? 0.5f : it->second;
}

std::vector<ClipInfo> NullAudioBackend::clips() const {
    std::vector<ClipInfo> out;
    for (const auto& [name, len] : m_lengths) out.push_back({name, len});
    return out;
}

VoiceId NullAudioBackend::play(const std::string& clip, float volume, bool loop) {
    m_played.push_back({clip, volume, loop});
    m_voices.push_back({clip, lengthOf(clip), volume, loop, true});
    return static_cast<VoiceId>(m_voices.size() - 1);
}

void NullAudioBackend::stop(VoiceId voice) {
    // Ids out of range, kNoVoice included, are ignored.
    if (voice >= 0 && voice < static_cast<VoiceId>(m_voices.size())) m_voices[voice].playing = false;
}

void NullAudioBackend::setVolume(VoiceId voice, float volume) {
    if (voice >= 0 && voice < static_cast<VoiceId>(m_voices.size())) m_voices[voice].volume = volume;
}

bool NullAudioBackend::isPlaying(VoiceId voice) const {
    return voice >= 0 && voice < static_cast<VoiceId>(m_voices.size()) && m_voices[voice].playing;
}

float NullAudioBackend::voiceVolume(VoiceId voice) const {
    return voice >= 0 && voice < static_cast<VoiceId>(m_voices.size()) ? m_voices[voice].volume : 0.0f;
}

int NullAudioBackend::playingCount() const {
    int n = 0;
    for (const Voice& v : m_voices) n += v.playing ? 1 : 0;
    return n;
}

void NullAudioBackend::advance(float unscaledDtS) {
    for (Voice& v : m_voices) {
        // Looping voices do not run down; only stop() ends them. A 0.5 s clip ends after two steps
        // of 0.25, as reaching zero counts as finished.
        if (!v.playing || v.loop) continue;
        v.remainingS -= unscaledDtS;
        if (v.remainingS <= 0.0f) v.playing = false;
    }
}

} // namespace engine
