/*
 * Keeps the state of one banner and one interstitial and forwards requests to the provider's do...
 * hooks. Providers answer through post(), which only queues; deliverPending() later applies each
 * event to the flags and then calls the listener. The mutex guards the queue alone, so the flags
 * and the listener belong to the thread that runs the frame.
 */
#include "kit/ads/ads.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace kit {

Ads& Ads::install(engine::Engine& engine, std::unique_ptr<Ads> provider) {
    // The first provider wins: a second one is not added, and the caller gets the installed one
    // back.
    if (Ads* existing = engine.system<Ads>()) {
        engine::Log::error("Ads: a provider is already installed (" + std::string(existing->providerName()) +
                           ")");
        return *existing;
    }
    return engine.addSystem<Ads>(std::move(provider));
}

void Ads::init() {
    if (m_initialized) return;
    m_initialized = true;
    doInit();
}

void Ads::loadBanner(const std::string& adUnitId, BannerPosition position) {
    // Sampled before the flags change, so updateBanner() can see a flip: reloading a visible
    // banner hides it before the new request goes out.
    const bool wasVisible = isBannerVisible();
    m_bannerPosition = position;
    // A new request replaces the banner: it is gone until the new one loads.
    m_bannerLoaded = false;
    updateBanner(wasVisible);
    doLoadBanner(adUnitId, position);
}

void Ads::showBanner() {
    const bool wasVisible = isBannerVisible();
    m_bannerWanted = true;
    updateBanner(wasVisible);
}

void Ads::hideBanner() {
    const bool wasVisible = isBannerVisible();
    m_bannerWanted = false;
    updateBanner(wasVisible);
}

void Ads::loadInterstitial(const std::string& adUnitId) {
    m_interstitialLoaded = false;
    doLoadInterstitial(adUnitId);
}

void Ads::showInterstitial() {
    if (!m_interstitialLoaded || m_interstitialShowing) {
        refuse(AdFormat::Interstitial, AdEventType::FailedToShow,
               m_interstitialShowing ? "an interstitial is already on screen" : "no interstitial loaded");
        return;
    }
    // One show per load: the next show needs a new request.
    m_interstitialLoaded = false;
    m_interstitialShowing = true;
    doShowInterstitial();
}

void Ads::post(AdEvent event) {
    std::lock_guard lock(m_mutex);
    m_queue.push_back({std::move(event), true});
}

void Ads::refuse(AdFormat format, AdEventType type, std::string message) {
    std::lock_guard lock(m_mutex);
    // Queued with changesState false: if track() saw this FailedToShow, refusing a second show
    // would clear m_interstitialShowing while the first is still on screen.
    m_queue.push_back({AdEvent{format, type, std::move(message), 0}, false});
}

void Ads::post(AdFormat format, AdEventType type, std::string message) {
    post(AdEvent{format, type, std::move(message), 0});
}

std::size_t Ads::pendingEvents() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

void Ads::track(const AdEvent& e) {
    if (e.format == AdFormat::Banner) {
        const bool wasVisible = isBannerVisible();
        if (e.type == AdEventType::Loaded)
            m_bannerLoaded = true;
        else if (e.type == AdEventType::FailedToLoad)
            m_bannerLoaded = false;
        updateBanner(wasVisible);
        return;
    }
    switch (e.type) {
    case AdEventType::Loaded:
        m_interstitialLoaded = true;
        break;
    case AdEventType::FailedToLoad:
        m_interstitialLoaded = false;
        break;
    case AdEventType::Closed:
    case AdEventType::FailedToShow:
        m_interstitialShowing = false;
        break;
    default:
        break;
    }
}

void Ads::updateBanner(bool wasVisible) {
    // Calls the provider only on a real change: showBanner() before the load does nothing here,
    // and the later Loaded event triggers applyBannerVisible(true).
    if (isBannerVisible() != wasVisible) applyBannerVisible(isBannerVisible());
}

void Ads::deliverPending() {
    std::deque<Pending> batch;
    {
        std::lock_guard lock(m_mutex);
        // Swapping the queue out releases the lock before the listener runs, so a listener may
        // call back into post() without deadlocking.
        batch.swap(m_queue);
    }
    // Whatever the listener triggers is posted anew and arrives next frame.
    for (const Pending& p : batch) {
        // Flags first, listener second: on Loaded the listener can call showInterstitial()
        // straight away.
        if (p.changesState) track(p.event);
        if (m_listener) m_listener(p.event);
    }
}

void Ads::preUpdate(engine::Engine&) {
    deliverPending();
}

} // namespace kit
