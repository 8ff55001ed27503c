/*
 * Holds a clip as interleaved float samples that start silent, measures its loudness and converts
 * it to 16-bit or a WAV image. toWav goes through toInt16 into wavOf, which also accepts 16-bit
 * samples that never were a PcmClip.
 */
#include "backend/audio/pcm_clip.h"

#include <algorithm>
#include <cmath>

namespace backend {

PcmClip::PcmClip(std::string name, int channels, size_t frames)
    : m_name(std::move(name)), m_channels(channels), m_samples(frames * static_cast<size_t>(channels), 0.0f) {
}

float PcmClip::peak() const {
    float p = 0.0f;
    for (float s : m_samples)
        p = std::max(p, std::fabs(s));
    return p;
}

float PcmClip::rms() const {
    if (m_samples.empty()) return 0.0f;
    // Summed in double so that small squares are not lost against a large total in a long clip.
    double sum = 0.0;
    for (float s : m_samples)
        sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(m_samples.size())));
}

std::vector<std::int16_t> PcmClip::toInt16() const {
    std::vector<std::int16_t> out(m_samples.size());
    for (size_t i = 0; i < m_samples.size(); ++i) {
        // Clamping first keeps the scaled value within 16 bits. The scale is symmetric: -1.0
        // becomes -32767, and -32768 is never produced.
        const float s = std::clamp(m_samples[i], -1.0f, 1.0f);
        out[i] = static_cast<std::int16_t>(std::lrint(s * 32767.0f));
    }
    return out;
}

std::vector<std::uint8_t> PcmClip::toWav() const { return wavOf(m_channels, toInt16()); }

std::vector<std::uint8_t> PcmClip::wavOf(int channels, const std::vector<std::int16_t>& pcm) {
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    const auto ch = static_cast<std::uint32_t>(channels);
    // Written by position into a sized buffer: RIFF fields are little-endian whatever the host.
    std::vector<std::uint8_t> out(44 + static_cast<size_t>(dataBytes));
    size_t at = 0;
    // Takes a four-letter literal; its closing zero is not written.
    auto tag = [&](const char(&t)[5]) {
        for (int i = 0; i < 4; ++i)
            out[at++] = static_cast<std::uint8_t>(t[i]);
    };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at++] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto u16 = [&](std::uint32_t v) {
        out[at++] = static_cast<std::uint8_t>(v);
        out[at++] = static_cast<std::uint8_t>(v >> 8);
    };
    tag("RIFF");
    // This size leaves out the first 8 bytes, so it is the 44-byte header less 8, plus the
    // samples.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1); // PCM
    u16(ch);
    u32(kSampleRateHz);
    // Bytes per second, then bytes per frame: stereo has 2 * 2 = 4 bytes in each frame.
    u32(kSampleRateHz * ch * 2u);
    u16(ch * 2u);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (std::int16_t s : pcm)
        u16(static_cast<std::uint16_t>(s));
    return out;
}

} // namespace backend
