#pragma once
// The game's side of ads: initialises the provider, keeps one banner and one interstitial
// requested, shows the interstitial with a place name, paces the paced ones, and reports
// every interstitial event to analytics. Lives beside the app-wide managers so the game
// scene's first frame finds an interstitial already requested.
#include <string>

#include "engine/core/component.h"
#include "engine/core/singleton.h"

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

    // Counts one paced moment and says whether an ad is due (truncating remainder).
    static bool IsInterstitialDue(int count, int interval, int minimum);

    void awake() override;
    void start() override;

private:
    void OnAdEvent(const kit::AdEvent& e);
    kit::Ads* ads() const;

    std::string adUnitId_Banner;
    std::string adUnitId_Inter;
    std::string interstitial_place;
    bool bannerWanted = false;
};

} // namespace Velmora
