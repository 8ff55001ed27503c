#pragma once
// Desktop ads without a network: a banner strip and a closable full-screen card that
// advertise the game's own courses and tips, built from engine screen objects in the
// persistent scene (so they survive scene loads). Texts come in English or Japanese.
#include <string>

#include "engine/core/handle.h"
#include "kit/ads/ads.h"

namespace engine {
class Engine;
class GameObject;
class UiButton;
class UiRect;
class UiText;
} // namespace engine

namespace kit {

class HouseAds : public Ads {
  public:
    static constexpr int kCanvasSortOrder = 1000; // above every game screen

    explicit HouseAds(engine::Engine& engine, bool japanese = false);
    ~HouseAds() override;

    std::string_view providerName() const override { return "House"; }
    // Applies to what is shown next (and to a banner on screen now).
    void setJapanese(bool japanese);
    bool japanese() const { return m_japanese; }

    // The screen objects, for tests and for scripted clicks (null until first built).
    engine::GameObject* bannerObject() const { return m_banner.get(); }
    engine::GameObject* cardObject() const { return m_card.get(); }
    engine::UiButton* closeButton() const;
    std::string cardTitle() const;
    std::string cardBody() const;
    std::string bannerText() const;
    int interstitialIndex() const { return m_interstitialIndex; }

  protected:
    void doLoadBanner(const std::string& adUnitId, BannerPosition position) override;
    void doLoadInterstitial(const std::string& adUnitId) override;
    void doShowInterstitial() override;
    void applyBannerVisible(bool visible) override;

  private:
    void buildBanner();
    void buildCard();
    void fillBanner();
    void fillCard();
    void closeCard();

    engine::Engine& m_engine;
    bool m_japanese;
    int m_bannerIndex = -1;
    int m_interstitialIndex = -1;
    engine::Ref<engine::GameObject> m_banner;
    engine::Ref<engine::GameObject> m_card;
    engine::Ref<engine::UiRect> m_bannerStrip;
    engine::Ref<engine::UiText> m_bannerText;
    engine::Ref<engine::UiText> m_cardTitle;
    engine::Ref<engine::UiText> m_cardBody;
    engine::Ref<engine::UiText> m_cardTag;
    engine::Ref<engine::UiButton> m_close;
};

} // namespace kit
