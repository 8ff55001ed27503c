/*
 * Requests and shows ads through a kit::Ads system that may be absent, in which case no ad call is
 * made. awake registers the listener, start requests both formats, and ShowInterstitial freezes
 * the game once an ad is up; the way back comes through OnAdEvent, where a close or a failed show
 * releases it. Banner events are ignored, and the banner state is just what was last asked for.
 */
#include "game/audio_ads/Controller_AdMob.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "kit/ads/ads.h"

namespace Velmora {

bool Controller_AdMob::IsInterstitialDue(int count, int interval, int minimum) {
    // An interval of 0 leaves the remainder equal to the count: never due.
    const int remainder = interval == 0 ? count : count % interval;
    // With interval 3 and minimum 3, count 3 is not due (3 > 3 fails) and 6 is the first that is.
    return remainder == 0 && count > minimum;
}

kit::Ads* Controller_AdMob::ads() const { return engine().system<kit::Ads>(); }

void Controller_AdMob::awake() {
    if (Controller_AdMob* other = TryInstance(); other && other != this) {
        // A second copy removes itself before it can touch the instance or the provider's
        // listener.
        engine().destroy(gameObject());
        return;
    }
    SetInstance(this);
    engine().dontDestroyOnLoad(gameObject());
    adUnitId_Banner = SaveData::Build().bannerAdUnit;
    adUnitId_Inter = SaveData::Build().interstitialAdUnit;
    isLoaded_Interstial = false;
    if (kit::Ads* a = ads()) {
        // Set before init so that events raised during initialisation already have a receiver.
        a->setListener([this](const kit::AdEvent& e) { OnAdEvent(e); });
        a->init();
    } else {
        engine::Log::info("Ads: none in this run");
    }
}

void Controller_AdMob::start() {
    RequestInterstitial();
    RequestBanner();
}

void Controller_AdMob::RequestInterstitial() {
    if (kit::Ads* a = ads()) a->loadInterstitial(adUnitId_Inter);
}

void Controller_AdMob::RequestBanner() {
    if (kit::Ads* a = ads()) {
        a->loadBanner(adUnitId_Banner, kit::BannerPosition::Bottom);
        // Requested early but kept hidden until a screen calls ShowBanner.
        a->hideBanner();
    }
    bannerWanted = false;
}

void Controller_AdMob::ShowInterstitial(const std::string& PLACE) {
    interstitial_place = PLACE;
    kit::Ads* a = ads();
    if (!a) return;
    a->showInterstitial();
    // The show can be refused, so the hold depends on what the provider reports, not on having
    // asked.
    if (a->isInterstitialShowing()) HoldGame(true);
}

void Controller_AdMob::HoldGame(bool hold) {
    // Without this check a second hold would save the frozen time scale 0 as the one to restore,
    // and the release would leave the game stopped.
    if (hold == m_holding) return;
    m_holding = hold;
    Manager_Game* gm = Manager_Game::Instance();
    if (hold) {
        m_heldTimeScale = engine().time().timeScale();
        // Remembered so that a game already paused stays paused after the ad.
        m_heldPause = gm && gm->isPause;
        engine().time().setTimeScale(0.0f);
        if (gm) gm->isPause = true;
    } else {
        engine().time().setTimeScale(m_heldTimeScale);
        if (gm) gm->isPause = m_heldPause;
    }
    if (gm) gm->isOnAdBoard = hold;
}

void Controller_AdMob::ShowBanner() {
    bannerWanted = true;
    if (kit::Ads* a = ads()) a->showBanner();
}

void Controller_AdMob::HideBanner() {
    bannerWanted = false;
    if (kit::Ads* a = ads()) a->hideBanner();
}

bool Controller_AdMob::IsBannerShown() const { return bannerWanted; }

void Controller_AdMob::OnAdEvent(const kit::AdEvent& e) {
    if (e.format != kit::AdFormat::Interstitial) return;
    kit::Analytics& analytics = SaveData::Analytics();
    switch (e.type) {
    case kit::AdEventType::Loaded:
        isLoaded_Interstial = true;
        // The place in the event name is the last one given to ShowInterstitial, not one tied to
        // this load.
        analytics.logEvent("Ctr_AdMob_SC_Interstitial_" + interstitial_place);
        break;
    case kit::AdEventType::FailedToLoad:
        isLoaded_Interstial = false;
        if (SceneMusic* music = m_sceneMusic.get()) music->StartBGM();
        analytics.logEvent("Ctr_AdMob_FL_Interstitial_" + interstitial_place, {{"Reason", e.message}});
        break;
    case kit::AdEventType::Opened:
        if (SceneMusic* music = m_sceneMusic.get()) music->StopBGM();
        analytics.logEvent("Ctr_AdMob_OP_Interstitial_" + interstitial_place);
        break;
    case kit::AdEventType::Closed:
        isLoaded_Interstial = false;
        HoldGame(false);
        if (SceneMusic* music = m_sceneMusic.get()) music->StartBGM();
        analytics.logEvent("Ctr_AdMob_CL_Interstitial_" + interstitial_place);
        break;
    case kit::AdEventType::Clicked:
        analytics.logEvent("Ctr_AdMob_CK_Interstitial_" + interstitial_place);
        break;
    case kit::AdEventType::FailedToShow:
        // Nothing was shown: make sure the opening cover does not wait for a close that never comes.
        isLoaded_Interstial = false;
        // A second show refused while one is up changes nothing; a real failure lets go.
        if (kit::Ads* a = ads(); !a || !a->isInterstitialShowing()) HoldGame(false);
        engine::Log::info("Ads: interstitial not shown (" + e.message + ")");
        if (SceneMusic* music = m_sceneMusic.get()) music->StartBGM();
        break;
    case kit::AdEventType::Paid: break;
    }
}

} // namespace Velmora
