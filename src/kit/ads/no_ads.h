#pragma once
// Ads switched off: every load fails with a reason that says so, and nothing is ever
// shown. The game keeps running its normal fallbacks (music starts, screens close).
#include "kit/ads/ads.h"

namespace kit {

class NoAds : public Ads {
  public:
    static constexpr const char* kReason = "ads are switched off";

    std::string_view providerName() const override { return "Off"; }

  protected:
    void doLoadBanner(const std::string& adUnitId, BannerPosition position) override;
    void doLoadInterstitial(const std::string& adUnitId) override;
    // Never reached: nothing ever loads, so the interface refuses the show first.
    void doShowInterstitial() override;
};

} // namespace kit
