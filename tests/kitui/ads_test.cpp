/*
 * Runs three ad providers through the shared kit::Ads interface and checks which events they
 * report and when. A provider call queues its events and tick() runs the engine frame that
 * delivers them, so the usual order in a test is call, tick, then read the recorded events. The
 * fixture's listener stores each event with the thread and frame of its delivery. The house ad
 * tests also press on the real card and banner through simulated touches, on a screen of fixed
 * size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "kit/ads/fake_ads.h"
#include "kit/ads/house_ads.h"
#include "kit/ads/no_ads.h"
#include "kitui_fixture.h"

using kit::AdEvent;
using kit::AdEventType;
using kit::AdFormat;

namespace {

struct Seen {
    AdFormat format;
    AdEventType type;
    std::string message;
    std::thread::id thread;
    std::int64_t frame;
};

template <class Provider> class AdsTest : public kitui_test::EngineFixture {
  protected:
    // Arguments go on to the provider's constructor, so each provider can have its own: none for
    // the fake one, the engine and a language flag for house ads.
    template <class... Args> Provider& install(Args&&... args) {
        auto& ads = kit::Ads::install(engine, std::make_unique<Provider>(std::forward<Args>(args)...));
        ads.setListener([this](const AdEvent& e) {
            seen.push_back(
                {e.format, e.type, e.message, std::this_thread::get_id(), engine.time().frameCount()});
        });
        // The engine keeps the first provider and returns it on a later install, whatever type was
        // passed. The cast is therefore right only for the first install on an engine, so call
        // this once per test.
        return static_cast<Provider&>(ads);
    }
    std::vector<Seen> seen;
};

using FakeAdsTest = AdsTest<kit::FakeAds>;
using HouseAdsTest = AdsTest<kit::HouseAds>;
using NoAdsTest = AdsTest<kit::NoAds>;

TEST_F(FakeAdsTest, EventsArriveInTheNextEngineFrameNotInsideTheCall) {
    auto& ads = install();
    ads.init();
    ads.loadInterstitial("inter-unit");
    EXPECT_TRUE(seen.empty());
    // A single pending event after two calls shows that init reports nothing. The loaded state
    // also waits for delivery, so game code can't see an ad as ready before its event.
    EXPECT_EQ(ads.pendingEvents(), 1u);
    EXPECT_FALSE(ads.isInterstitialLoaded());
    tick();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, AdEventType::Loaded);
    EXPECT_EQ(seen[0].format, AdFormat::Interstitial);
    EXPECT_EQ(seen[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(ads.isInterstitialLoaded());
    EXPECT_EQ(ads.calls(), (std::vector<std::string>{"init", "loadInterstitial:inter-unit"}));
}

TEST_F(FakeAdsTest, AnEventPostedFromAnotherThreadIsDeliveredOnTheMainThread) {
    auto& ads = install();
    std::thread worker([&] { ads.simulatePaid(12500); });
    // Joining first makes sure that the event has been posted, so the empty list below means it is
    // waiting for a frame and not that the worker is late.
    worker.join();
    EXPECT_TRUE(seen.empty());
    tick();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, AdEventType::Paid);
    EXPECT_EQ(seen[0].thread, std::this_thread::get_id());
}

TEST_F(FakeAdsTest, ScriptedFailuresThenSuccessAndOneShowPerLoad) {
    auto& ads = install();
    // The scripted failure is used up by one load; the same request further down succeeds.
    ads.failNextLoad("no fill");
    ads.loadInterstitial("u");
    tick();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, AdEventType::FailedToLoad);
    EXPECT_EQ(seen[0].message, "no fill");

    ads.showInterstitial(); // nothing loaded: refused, reported next frame
    tick();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].type, AdEventType::FailedToShow);
    EXPECT_EQ(seen[1].message, "no interstitial loaded");
    // The call log holds accepted shows, so a refused one leaves the count at 0.
    EXPECT_EQ(ads.count("showInterstitial"), 0);

    ads.loadInterstitial("u");
    tick();
    ads.showInterstitial();
    ads.showInterstitial(); // the second one finds it on screen already
    tick();
    // Two events came before; the load and the two shows add three. The second show is refused but
    // still reported.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[2].type, AdEventType::Loaded);
    EXPECT_EQ(seen[3].type, AdEventType::Opened);
    EXPECT_EQ(seen[4].type, AdEventType::FailedToShow);
    EXPECT_TRUE(ads.isInterstitialShowing());
    ads.simulateClick();
    ads.simulateClose();
    // The click and the close were posted in the same frame, and both arrive in this one in the
    // order they were made.
    tick();
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[5].type, AdEventType::Clicked);
    EXPECT_EQ(seen[6].type, AdEventType::Closed);
    EXPECT_FALSE(ads.isInterstitialShowing());
    EXPECT_FALSE(ads.isInterstitialLoaded()); // closed: a new request is needed
    ads.showInterstitial();
    tick();
    EXPECT_EQ(seen.back().type, AdEventType::FailedToShow);
}

TEST_F(FakeAdsTest, AReloadFromTheClosedHandlerArrivesAFrameLater) {
    auto& ads = install();
    ads.setListener([&](const AdEvent& e) {
        seen.push_back({e.format, e.type, e.message, std::this_thread::get_id(), engine.time().frameCount()});
        // The new request is made while events are being delivered. Its answer must wait for the
        // next frame, or a handler that reloads at once could keep a single frame busy without
        // end.
        if (e.type == AdEventType::Closed) ads.loadInterstitial("again");
    });
    ads.loadInterstitial("u");
    tick();
    ads.showInterstitial();
    tick();
    ads.simulateClose();
    tick();
    EXPECT_EQ(seen.back().type, AdEventType::Closed);
    const std::int64_t closedFrame = seen.back().frame;
    tick();
    EXPECT_EQ(seen.back().type, AdEventType::Loaded);
    EXPECT_EQ(seen.back().frame, closedFrame + 1);
}

TEST_F(FakeAdsTest, BannerShowsOnlyOnceLoadedAndWhileWanted) {
    auto& ads = install();
    ads.loadBanner("banner-unit", kit::BannerPosition::Bottom);
    // Showing before the load has finished is remembered as a wish, so the banner appears with the
    // next tick without a second call.
    ads.showBanner();
    EXPECT_FALSE(ads.isBannerVisible());
    tick();
    EXPECT_TRUE(ads.isBannerVisible());
    ads.hideBanner();
    // Hiding a hidden banner changes nothing and is not logged, so the list below holds one
    // hideBanner.
    ads.hideBanner();
    EXPECT_FALSE(ads.isBannerVisible());
    EXPECT_EQ(ads.calls(),
              (std::vector<std::string>{"loadBanner:banner-unit:Bottom", "showBanner", "hideBanner"}));
}

TEST_F(FakeAdsTest, ASecondProviderIsRefused) {
    engine::ScopedLogCapture log;
    auto& first = install();
    auto& again = kit::Ads::install(engine, std::make_unique<kit::NoAds>());
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(log.sink.contains("already installed"));
}

class HouseAdsScreen : public HouseAdsTest {
  protected:
    // The canvas size is fixed because the tests tap at pixel positions and compare edges with
    // 1080 and 1920.
    HouseAdsScreen() { engine::UiCanvas::setScreenSize({1920.0f, 1080.0f}); }
    // A frame runs between press and release so that the UI sees them as two separate states. Each
    // tap therefore also delivers ad events that were waiting.
    void tapAt(glm::vec2 px) {
        engine.input().pointerDown(0, px);
        tick();
        engine.input().pointerUp(0, px);
        tick();
    }
};

TEST_F(HouseAdsScreen, TheCardShowsOurTextsAndTheCloseButtonClosesIt) {
    auto& ads = install(engine, false);
    ads.loadInterstitial("house");
    tick();
    ads.showInterstitial();
    // The card is on screen as soon as the call returns; the Opened event follows with the tick.
    ASSERT_NE(ads.cardObject(), nullptr);
    EXPECT_TRUE(ads.cardObject()->activeInHierarchy());
    EXPECT_EQ(ads.cardTitle(), "Canyon Course");
    tick();
    EXPECT_EQ(seen.back().type, AdEventType::Opened);

    auto* closeRect = ads.closeButton()->gameObject().getComponent<engine::UiRect>();
    // The tap position comes from the button's real box on screen, so the test survives a change
    // of layout.
    tapAt(engine::UiSystem::screenBox(*closeRect).center());
    EXPECT_FALSE(ads.cardObject()->activeInHierarchy());
    tick();
    EXPECT_EQ(seen.back().type, AdEventType::Closed);
    EXPECT_FALSE(ads.isInterstitialShowing());
}

TEST_F(HouseAdsScreen, TheCardTakesPressesAwayFromTheGameUnderIt) {
    auto& gameCanvas = object("GameCanvas");
    gameCanvas.addComponent<engine::UiCanvas>();
    auto& buttonObj = scene().createObject("Pause", &gameCanvas);
    // The game's button fills the screen, so a press that gets past the card would be counted
    // wherever it lands.
    buttonObj.addComponent<engine::UiRect>().stretch();
    buttonObj.addComponent<engine::UiImage>();
    int gameClicks = 0;
    buttonObj.addComponent<engine::UiButton>().onClick = [&] { ++gameClicks; };

    auto& ads = install(engine, false);
    ads.loadInterstitial("house");
    tick();
    ads.showInterstitial();
    tapAt({100.0f, 100.0f}); // the dim area around the card
    EXPECT_EQ(gameClicks, 0);
    tapAt({960.0f, 600.0f}); // the card itself counts as a click on the ad
    tick();
    EXPECT_EQ(seen.back().type, AdEventType::Clicked);
    ads.closeButton()->click();
    tick();
    // The same spot now reaches the game. Without this step the earlier 0 could also come from a
    // button that doesn't work.
    tapAt({100.0f, 100.0f});
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(HouseAdsScreen, JapaneseTextsAndTheNextLoadAdvertisesSomethingElse) {
    auto& ads = install(engine, true);
    ads.loadInterstitial("house");
    tick();
    ads.showInterstitial();
    EXPECT_EQ(ads.cardTitle(), "キャニオンコース");
    ads.closeButton()->click();
    ads.setJapanese(false);
    tick();
    // Each load moves on to another ad: the first card was the canyon course, this one is the
    // double loop. The language set after closing applies to it.
    ads.loadInterstitial("house");
    tick();
    ads.showInterstitial();
    EXPECT_EQ(ads.cardTitle(), "Double Loop");
    EXPECT_NE(ads.cardBody().find("medals"), std::string::npos);
}

TEST_F(HouseAdsScreen, BannerIsAStripAtTheChosenEdge) {
    auto& ads = install(engine, false);
    ads.loadBanner("house", kit::BannerPosition::Bottom);
    tick();
    ASSERT_NE(ads.bannerObject(), nullptr);
    EXPECT_FALSE(ads.bannerObject()->activeSelf()); // loaded hidden until asked
    ads.showBanner();
    EXPECT_TRUE(ads.bannerObject()->activeSelf());
    EXPECT_NE(ads.bannerText().find("Canyon Course"), std::string::npos);
    auto* strip = ads.bannerObject()->findChild("HouseAds_BannerStrip")->getComponent<engine::UiRect>();
    const engine::UiBox box = engine::UiSystem::screenBox(*strip);
    // Screen y grows downwards, so the bottom edge is 1080 and the top edge is 0.
    EXPECT_NEAR(box.max.y, 1080.0f, 1e-3f);
    EXPECT_NEAR(box.size().x, 1920.0f, 1e-3f);
    ads.setJapanese(true);
    // The language change reaches a visible banner at once, with no tick or new load.
    EXPECT_NE(ads.bannerText().find("キャニオンコース"), std::string::npos);
    ads.loadBanner("house", kit::BannerPosition::Top); // a new request: gone until it loads
    EXPECT_FALSE(ads.bannerObject()->activeSelf());
    tick();
    // The wish to show outlives the new request, so the banner returns by itself once loaded, and
    // the same strip object has moved to the top.
    EXPECT_TRUE(ads.bannerObject()->activeSelf());
    EXPECT_NEAR(engine::UiSystem::screenBox(*strip).min.y, 0.0f, 1e-3f);
    ads.hideBanner();
    EXPECT_FALSE(ads.bannerObject()->activeSelf());
}

TEST_F(HouseAdsScreen, TheCardOutlivesASceneLoad) {
    engine.registerScene("Other", [](engine::Scene&) {});
    auto& ads = install(engine, false);
    ads.loadInterstitial("house");
    tick();
    ads.showInterstitial();
    engine.loadSceneNow("Other");
    // The card must not belong to the scene that was replaced, or the player would lose the ad and
    // the game would wait for a Closed event.
    ASSERT_NE(ads.cardObject(), nullptr);
    ads.closeButton()->click();
    tick();
    EXPECT_EQ(seen.back().type, AdEventType::Closed);
}

TEST_F(NoAdsTest, EveryLoadFailsWithAClearReasonAndNothingShows) {
    auto& ads = install();
    ads.init();
    ads.loadBanner("b");
    ads.loadInterstitial("i");
    ads.showBanner();
    tick();
    // The two loads give one failure each, while init and showBanner add no event. A game that
    // waits for an answer to its request thus gets one even with ads off.
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.type, AdEventType::FailedToLoad);
        EXPECT_EQ(s.message, "ads are switched off");
    }
    EXPECT_FALSE(ads.isBannerVisible());
    ads.showInterstitial();
    tick();
    EXPECT_EQ(seen.back().type, AdEventType::FailedToShow);
    EXPECT_FALSE(ads.isInterstitialShowing());
}

} // namespace
