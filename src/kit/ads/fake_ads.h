#pragma once
// A scripted ad provider for tests: loads succeed unless told to fail, every call is
// recorded, and the test plays the user (close, click) or the network (paid).
#include <deque>
#include <string>
#include <vector>

#include "kit/ads/ads.h"

namespace kit {

class FakeAds : public Ads {
  public:
    std::string_view providerName() const override { return "Fake"; }

    // Outcomes of the next loads, in order (either format); after them loads succeed.
    void failNextLoad(std::string reason = "no fill");
    void succeedNextLoad();
    void failNextShow(std::string reason = "show refused");

    // The user closes or clicks the interstitial on screen; a revenue report arrives.
    void simulateClose();
    void simulateClick(AdFormat format = AdFormat::Interstitial);
    void simulatePaid(std::int64_t valueMicros, AdFormat format = AdFormat::Interstitial);

    // "init", "loadBanner:<unit>:Bottom", "showBanner", "hideBanner", "loadInterstitial:<unit>",
    // "showInterstitial", in call order (shows that the interface refused are not recorded).
    const std::vector<std::string>& calls() const { return m_calls; }
    int count(std::string_view callPrefix) const;

  protected:
    void doInit() override { m_calls.emplace_back("init"); }
    void doLoadBanner(const std::string& adUnitId, BannerPosition position) override;
    void doLoadInterstitial(const std::string& adUnitId) override;
    void doShowInterstitial() override;
    void applyBannerVisible(bool visible) override;

  private:
    void load(AdFormat format);

    struct Outcome {
        bool ok;
        std::string reason;
    };
    std::deque<Outcome> m_loads;
    std::deque<std::string> m_showFailures;
    std::vector<std::string> m_calls;
};

} // namespace kit
