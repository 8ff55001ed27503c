#pragma once
// The game's side of ads: initialises the provider, keeps one banner and one interstitial
// requested, shows the interstitial with a place name, paces the paced ones, and reports
// every interstitial event to analytics. Lives beside the app-wide managers so the game
// scene's first frame finds an interstitial already requested.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/singleton.h"
#include "game/audio_ads/SceneMusic.h"

namespace kit {
class Ads;
struct AdEvent;
} // namespace kit

namespace Velmora {

class Controller_AdMob : public engine::Component, public engine::SceneSingleton<Controller_AdMob> {
public:
    bool isLoaded_Interstial = false;

    void RequestInterstitial();
    void RequestBanner();
    void ShowInterstitial(const std::string& PLACE);
    // The banner, shown and hidden by the screens that freeze play.
    void ShowBanner();
    void HideBanner();
    bool IsBannerShown() const;
    // True while a full-screen ad holds the game (frozen, input only for the ad).
    bool IsHoldingGame() const { return m_holding; }

    // The music under full-screen ads; the scene that plays it hands it over as it wakes.
    void SetSceneMusic(engine::Ref<SceneMusic> music) { m_sceneMusic = std::move(music); }

    // Counts one paced moment and says whether an ad is due (truncating remainder).
    static bool IsInterstitialDue(int count, int interval, int minimum);

    void awake() override;
    void start() override;

private:
    void OnAdEvent(const kit::AdEvent& e);
    kit::Ads* ads() const;
    // As on a phone, where the ad takes the screen: time stops and the game ignores input
    // (its pause flag is set); on release both go back to what they were.
    void HoldGame(bool hold);

    std::string adUnitId_Banner;
    std::string adUnitId_Inter;
    std::string interstitial_place;
    bool bannerWanted = false;
    bool m_holding = false;
    float m_heldTimeScale = 1.0f;
    bool m_heldPause = false;
    engine::Ref<SceneMusic> m_sceneMusic;
};

} // namespace Velmora
