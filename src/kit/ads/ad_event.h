#pragma once
// What an ad provider reports back: which ad, what happened, and why when it failed.
#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

enum class AdFormat { Banner, Interstitial };
enum class BannerPosition { Top, Bottom };
enum class AdEventType { Loaded, FailedToLoad, Opened, Closed, FailedToShow, Clicked, Paid };

struct AdEvent {
    AdFormat format = AdFormat::Interstitial;
    AdEventType type = AdEventType::Loaded;
    std::string message;          // failure reason; empty otherwise
    std::int64_t valueMicros = 0; // Paid only
};

std::string_view adEventTypeName(AdEventType type);
std::string_view adFormatName(AdFormat format);

} // namespace kit
