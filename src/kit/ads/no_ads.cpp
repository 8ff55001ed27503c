/*
 * Answers each request that reaches it with a queued failure carrying kReason, so the listener
 * still hears back.
 */
#include "kit/ads/no_ads.h"

namespace kit {

void NoAds::doLoadBanner(const std::string&, BannerPosition) {
    post(AdFormat::Banner, AdEventType::FailedToLoad, kReason);
}

void NoAds::doLoadInterstitial(const std::string&) {
    post(AdFormat::Interstitial, AdEventType::FailedToLoad, kReason);
}

void NoAds::doShowInterstitial() {
    post(AdFormat::Interstitial, AdEventType::FailedToShow, kReason);
}

} // namespace kit
