/*
 * Stands in for an ad network by recording calls and answering from scripted outcomes. Loads and
 * shows post their result at once, but it reaches flags and listener only when the base class
 * delivers the queue. A test therefore scripts the outcome, makes the request, then runs a frame
 * or deliverPending().
 */
#include "kit/ads/fake_ads.h"

#include <algorithm>

namespace kit {

void FakeAds::failNextLoad(std::string reason) {
    m_loads.push_back({false, std::move(reason)});
}
void FakeAds::succeedNextLoad() {
    m_loads.push_back({true, {}});
}
void FakeAds::failNextShow(std::string reason) {
    m_showFailures.push_back(std::move(reason));
}

int FakeAds::count(std::string_view callPrefix) const {
    // Matches by prefix: "loadBanner" counts every unit and position, "loadBanner:a:Top" just that
    // one.
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                          [&](const std::string& c) { return c.starts_with(callPrefix); }));
}

void FakeAds::load(AdFormat format) {
    // Success is the default; a scripted outcome is used up by the next load, whichever format
    // asks.
    Outcome next{true, {}};
    if (!m_loads.empty()) {
        next = std::move(m_loads.front());
        m_loads.pop_front();
    }
    post(format, next.ok ? AdEventType::Loaded : AdEventType::FailedToLoad, next.reason);
}

void FakeAds::doLoadBanner(const std::string& adUnitId, BannerPosition position) {
    m_calls.push_back("loadBanner:" + adUnitId + (position == BannerPosition::Top ? ":Top" : ":Bottom"));
    load(AdFormat::Banner);
}

void FakeAds::doLoadInterstitial(const std::string& adUnitId) {
    m_calls.push_back("loadInterstitial:" + adUnitId);
    load(AdFormat::Interstitial);
}

void FakeAds::doShowInterstitial() {
    m_calls.emplace_back("showInterstitial");
    if (!m_showFailures.empty()) {
        // Once delivered, this clears the showing flag that showInterstitial() set beforehand.
        post(AdFormat::Interstitial, AdEventType::FailedToShow, m_showFailures.front());
        m_showFailures.pop_front();
        return;
    }
    post(AdFormat::Interstitial, AdEventType::Opened);
}

void FakeAds::applyBannerVisible(bool visible) {
    m_calls.emplace_back(visible ? "showBanner" : "hideBanner");
}

void FakeAds::simulateClose() {
    // Works even before Opened is delivered, as the showing flag is set by the request itself.
    if (isInterstitialShowing()) post(AdFormat::Interstitial, AdEventType::Closed);
}

void FakeAds::simulateClick(AdFormat format) {
    post(format, AdEventType::Clicked);
}

void FakeAds::simulatePaid(std::int64_t valueMicros, AdFormat format) {
    post(AdEvent{format, AdEventType::Paid, {}, valueMicros});
}

} // namespace kit
