#pragma once
// Small measurements on rendered clips shared by the audio tests.
#include "backend/audio/pcm_clip.h"

#include <cmath>
#include <cstddef>

namespace audiotest {

// Pitch of channel 0 between two times, from rising zero crossings.
inline double pitchHz(const backend::PcmClip& clip, double fromS, double toS) {
    const auto& s = clip.samples();
    const auto ch = static_cast<size_t>(clip.channels());
    const auto a = static_cast<size_t>(fromS * backend::PcmClip::kSampleRateHz);
    const auto b = static_cast<size_t>(toS * backend::PcmClip::kSampleRateHz);
    size_t first = 0, last = 0, crossings = 0;
    for (size_t i = a + 1; i < b && i < clip.frames(); ++i) {
        if (s[(i - 1) * ch] < 0.0f && s[i * ch] >= 0.0f) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return static_cast<double>(crossings - 1) * backend::PcmClip::kSampleRateHz /
           static_cast<double>(last - first);
}

// RMS over all channels between two times.
inline double rmsBetween(const backend::PcmClip& clip, double fromS, double toS) {
    const auto& s = clip.samples();
    const auto ch = static_cast<size_t>(clip.channels());
    const auto a = static_cast<size_t>(fromS * backend::PcmClip::kSampleRateHz) * ch;
    const auto b = std::min(static_cast<size_t>(toS * backend::PcmClip::kSampleRateHz) * ch, s.size());
    if (b <= a) return 0.0;
    double sum = 0.0;
    for (size_t i = a; i < b; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(b - a));
}

// RMS of the sample-to-sample step of one channel: how rough the signal is.
inline double stepRms(const backend::PcmClip& clip, int channel) {
    const auto& s = clip.samples();
    const auto ch = static_cast<size_t>(clip.channels());
    double sum = 0.0;
    for (size_t i = 1; i < clip.frames(); ++i) {
        const double d = s[i * ch + channel] - s[(i - 1) * ch + channel];
        sum += d * d;
    }
    return clip.frames() > 1 ? std::sqrt(sum / static_cast<double>(clip.frames() - 1)) : 0.0;
}

} // namespace audiotest
