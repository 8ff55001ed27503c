#pragma once
// Rendered samples of one clip: float, interleaved, 44.1 kHz. Floats keep headroom
// checks honest; conversion to 16-bit PCM (and a WAV image for SDL_mixer) happens last.
#include <cstdint>
#include <string>
#include <vector>

namespace backend {

class PcmClip {
  public:
    static constexpr int kSampleRateHz = 44100;

    PcmClip() = default;
    PcmClip(std::string name, int channels, size_t frames);

    const std::string& name() const { return m_name; }
    int channels() const { return m_channels; }
    size_t frames() const { return m_channels > 0 ? m_samples.size() / static_cast<size_t>(m_channels) : 0; }
    float lengthS() const { return static_cast<float>(frames()) / static_cast<float>(kSampleRateHz); }
    std::vector<float>& samples() { return m_samples; }
    const std::vector<float>& samples() const { return m_samples; }

    float peak() const;
    float rms() const;
    // Clamped to [-1, 1] then scaled; anything over full scale is clipped here.
    std::vector<std::int16_t> toInt16() const;
    // A complete RIFF/WAVE file image (16-bit PCM), ready for SDL_RWFromConstMem.
    std::vector<std::uint8_t> toWav() const;
    static std::vector<std::uint8_t> wavOf(int channels, const std::vector<std::int16_t>& pcm);

  private:
    std::string m_name;
    int m_channels = 1;
    std::vector<float> m_samples;
};

} // namespace backend
