/*
 * Maps the ad enums to fixed English names; the views point at string literals, so they stay valid
 * for the whole run.
 */
#include "kit/ads/ad_event.h"

namespace kit {

std::string_view adEventTypeName(AdEventType type) {
    switch (type) {
    case AdEventType::Loaded:
        return "Loaded";
    case AdEventType::FailedToLoad:
        return "FailedToLoad";
    case AdEventType::Opened:
        return "Opened";
    case AdEventType::Closed:
        return "Closed";
    case AdEventType::FailedToShow:
        return "FailedToShow";
    case AdEventType::Clicked:
        return "Clicked";
    case AdEventType::Paid:
        return "Paid";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Unknown";
}

std::string_view adFormatName(AdFormat format) {
    return format == AdFormat::Banner ? "Banner" : "Interstitial";
}

} // namespace kit
