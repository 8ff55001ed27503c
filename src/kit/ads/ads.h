#pragma once
// The game's ad interface: one banner and one interstitial, loaded and shown on request.
// Providers (house ads on desktop, a scripted fake for tests, "off") sit behind it.
// Every event reaches the listener from the engine's frame (preUpdate), never from inside
// the call that caused it, and on the main thread even if a provider posts from another.
//
//   auto& ads = kit::Ads::install(engine, std::make_unique<kit::HouseAds>(engine));
//   ads.setListener([](const kit::AdEvent& e) { ... });
//   ads.init(); ads.loadInterstitial(unitId); ... ads.showInterstitial();
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/engine_system.h"
#include "kit/ads/ad_event.h"

namespace engine {
class Engine;
}

namespace kit {

class Ads : public engine::EngineSystem {
  public:
    using Listener = std::function<void(const AdEvent&)>;

    // Adds the provider to the engine as its kit::Ads system and returns it.
    static Ads& install(engine::Engine& engine, std::unique_ptr<Ads> provider);

    virtual std::string_view providerName() const = 0;

    void init();
    void loadBanner(const std::string& adUnitId, BannerPosition position = BannerPosition::Bottom);
    // The banner shows once it has loaded, as long as it is wanted.
    void showBanner();
    void hideBanner();
    void loadInterstitial(const std::string& adUnitId);
    // Without a loaded interstitial this reports FailedToShow and shows nothing.
    void showInterstitial();

    bool isInitialized() const { return m_initialized; }
    bool isBannerLoaded() const { return m_bannerLoaded; }
    bool isBannerVisible() const { return m_bannerLoaded && m_bannerWanted; }
    BannerPosition bannerPosition() const { return m_bannerPosition; }
    bool isInterstitialLoaded() const { return m_interstitialLoaded; }
    bool isInterstitialShowing() const { return m_interstitialShowing; }

    void setListener(Listener listener) { m_listener = std::move(listener); }
    std::size_t pendingEvents() const;

    // Delivers what was posted since the last frame.
    void preUpdate(engine::Engine& engine) override;
    void deliverPending();

  protected:
    // Any thread.
    void post(AdEvent event);
    void post(AdFormat format, AdEventType type, std::string message = {});

    virtual void doInit() {}
    virtual void doLoadBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void doLoadInterstitial(const std::string& adUnitId) = 0;
    virtual void doShowInterstitial() = 0;
    // The banner's effective visibility changed.
    virtual void applyBannerVisible(bool visible) { (void)visible; }

  private:
    struct Pending {
        AdEvent event;
        bool changesState; // false for calls the interface itself refused
    };
    void track(const AdEvent& event);
    void updateBanner(bool wasVisible);
    void refuse(AdFormat format, AdEventType type, std::string message);

    mutable std::mutex m_mutex;
    std::deque<Pending> m_queue;
    Listener m_listener;
    bool m_initialized = false;
    bool m_bannerLoaded = false;
    bool m_bannerWanted = false;
    BannerPosition m_bannerPosition = BannerPosition::Bottom;
    bool m_interstitialLoaded = false;
    bool m_interstitialShowing = false;
};

} // namespace kit
