/*
 * Draws the banner strip and the interstitial card from engine UI objects and rotates through a
 * built-in list of texts. Each object tree is built once, on first need, starts inactive and is
 * afterwards only refilled and switched on or off. Loading picks the next text and reports Loaded
 * immediately; the base class then decides when the banner is visible and whether a card may be
 * shown. Button presses come back as posted events, so they follow the same queue as load results.
 */
#include "kit/ads/house_ads.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace kit {

namespace {

struct HouseAd {
    const char* titleEn;
    const char* titleJa;
    const char* bodyEn;
    const char* bodyJa;
};

// Our own courses and tips; the cards and the banner take turns through them.
constexpr HouseAd kAds[] = {
    {"Canyon Course", "キャニオンコース",
     "Stay on the road high above the canyon floor\nand reach the goal in time!",
     "谷底に落ちないように走り抜けて、\n時間内にゴールしよう！"},
    {"Double Loop", "ダブルループ", "Clear the double loop again and again:\nit pays medals on every run!",
     "ダブルループは何度クリアしても\nメダルがもらえるよ！"},
    {"Tip: stuck on a high road?", "ヒント：高い道路で引っかかったら？",
     "Press the jump button:\nwith a little luck the car gets free.",
     "ジャンプボタンを押せば、\n運が良ければ抜け出せるよ。"},
    {"Provisional Licence", "仮免許", "Pass all twenty lessons\nand earn your provisional licence!",
     "20の教習をすべてクリアして\n仮免許をゲットしよう！"},
    {"Sports Car Class", "スポーツカークラス",
     "Book a sports car lesson at the reception\nand pass 250 km/h on the straight!",
     "受付でスポーツカーの教習を予約して、\n直線で250km/hを超えよう！"},
};
// Taken from the array, so adding an entry to kAds extends both rotations without further edits.
constexpr int kAdCount = static_cast<int>(std::size(kAds));

engine::GameObject& child(engine::GameObject& parent, const std::string& name) {
    return parent.scene().createObject(name, &parent);
}

// Adds dark text for light backgrounds; the close button overrides the colour with white.
engine::UiText& label(engine::GameObject& go, float size, bool bold) {
    auto& t = go.addComponent<engine::UiText>();
    t.fontSize = size;
    t.bold = bold;
    t.color = {0.12f, 0.12f, 0.2f, 1.0f};
    return t;
}

} // namespace

HouseAds::HouseAds(engine::Engine& engine, bool japanese) : m_engine(engine), m_japanese(japanese) {}

HouseAds::~HouseAds() = default;

void HouseAds::setJapanese(bool japanese) {
    m_japanese = japanese;
    // Only the banner is rewritten at once; an open card keeps its language until the next
    // fillCard().
    if (m_banner) fillBanner();
}

void HouseAds::buildBanner() {
    engine::GameObject& root = m_engine.persistentScene().createObject("HouseAds_Banner");
    root.addComponent<engine::UiCanvas>().sortOrder = kCanvasSortOrder;
    engine::GameObject& strip = child(root, "HouseAds_BannerStrip");
    auto& rect = strip.addComponent<engine::UiRect>();
    // Anchor y runs downward: 1 is the bottom edge, 0 the top. The strip is built for the bottom
    // and fillBanner() moves it when Top was requested.
    rect.anchorMin = {0.0f, 1.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.pivot = {0.5f, 1.0f};
    rect.sizeDelta = {0.0f, 100.0f};
    auto& img = strip.addComponent<engine::UiImage>();
    img.color = {1.0f, 0.84f, 0.35f, 0.95f};
    auto& button = strip.addComponent<engine::UiButton>();
    button.onClick = [this] { post(AdFormat::Banner, AdEventType::Clicked); };
    m_bannerText = label(strip, 40.0f, true).refAs<engine::UiText>();
    m_bannerStrip = rect.refAs<engine::UiRect>();
    // Hidden until applyBannerVisible(true), which needs both a delivered Loaded event and a
    // showBanner() request.
    root.setActive(false);
    m_banner = root.ref();
}

void HouseAds::buildCard() {
    engine::GameObject& root = m_engine.persistentScene().createObject("HouseAds_Interstitial");
    // One above the banner's order, so the card and its dim layer cover the strip.
    root.addComponent<engine::UiCanvas>().sortOrder = kCanvasSortOrder + 1;

    // The dim layer takes every press so nothing underneath reacts while the card is up.
    engine::GameObject& dim = child(root, "HouseAds_Dim");
    dim.addComponent<engine::UiRect>().stretch();
    dim.addComponent<engine::UiImage>().color = {0.0f, 0.0f, 0.0f, 0.75f};

    engine::GameObject& card = child(dim, "HouseAds_Card");
    card.addComponent<engine::UiRect>().anchored({0.5f, 0.5f}, {0.0f, 0.0f}, {1200.0f, 700.0f});
    auto& cardImg = card.addComponent<engine::UiImage>();
    cardImg.color = {0.98f, 0.96f, 0.9f, 1.0f};
    cardImg.cornerRadius = 36.0f;
    // A press on the card reports a click but leaves the card open; only closeCard() takes it
    // down.
    card.addComponent<engine::UiButton>().onClick = [this] {
        post(AdFormat::Interstitial, AdEventType::Clicked);
    };

    engine::GameObject& tag = child(card, "HouseAds_Tag");
    tag.addComponent<engine::UiRect>().anchored({0.0f, 0.0f}, {40.0f, 30.0f}, {200.0f, 60.0f});
    m_cardTag = label(tag, 30.0f, false).refAs<engine::UiText>();

    engine::GameObject& title = child(card, "HouseAds_Title");
    title.addComponent<engine::UiRect>().anchored({0.5f, 0.0f}, {0.0f, 120.0f}, {1100.0f, 120.0f});
    m_cardTitle = label(title, 72.0f, true).refAs<engine::UiText>();

    engine::GameObject& body = child(card, "HouseAds_Body");
    body.addComponent<engine::UiRect>().anchored({0.5f, 0.0f}, {0.0f, 300.0f}, {1100.0f, 300.0f});
    m_cardBody = label(body, 46.0f, false).refAs<engine::UiText>();

    engine::GameObject& close = child(card, "HouseAds_Close");
    // Hangs from the card's top right corner, 24 units in from both edges. The corner radius of 48
    // is half of the 96 side, which makes the button round.
    close.addComponent<engine::UiRect>().anchored({1.0f, 0.0f}, {-24.0f, 24.0f}, {96.0f, 96.0f});
    auto& closeImg = close.addComponent<engine::UiImage>();
    closeImg.color = {0.2f, 0.2f, 0.28f, 1.0f};
    closeImg.cornerRadius = 48.0f;
    auto& closeText = label(close, 56.0f, true);
    closeText.text = "×";
    closeText.color = {1.0f, 1.0f, 1.0f, 1.0f};
    auto& closeButton = close.addComponent<engine::UiButton>();
    closeButton.onClick = [this] { closeCard(); };
    closeButton.cancel = true;
    m_close = closeButton.refAs<engine::UiButton>();

    root.setActive(false);
    m_card = root.ref();
}

void HouseAds::fillBanner() {
    // The index is -1 until the first load, and -1 % 5 is still -1 in C++, which would read before
    // the array.
    if (!m_bannerText || m_bannerIndex < 0) return;
    const HouseAd& ad = kAds[m_bannerIndex % kAdCount];
    m_bannerText->text = std::string(m_japanese ? ad.titleJa : ad.titleEn) + "  —  " +
                         (m_japanese ? "ヴェルモラ自動車学校" : "Velmora Driving School");
    if (engine::UiRect* rect = m_bannerStrip.get()) {
        // bannerPosition() already holds the new value, because loadBanner() stores it before
        // calling doLoadBanner().
        const bool top = bannerPosition() == BannerPosition::Top;
        rect->anchorMin = {0.0f, top ? 0.0f : 1.0f};
        rect->anchorMax = {1.0f, top ? 0.0f : 1.0f};
        rect->pivot = {0.5f, top ? 0.0f : 1.0f};
    }
}

void HouseAds::fillCard() {
    // Testing the title is enough to cover body and tag too, since buildCard() creates all three
    // together.
    if (!m_cardTitle || m_interstitialIndex < 0) return;
    const HouseAd& ad = kAds[m_interstitialIndex % kAdCount];
    m_cardTitle->text = m_japanese ? ad.titleJa : ad.titleEn;
    m_cardBody->text = m_japanese ? ad.bodyJa : ad.bodyEn;
    m_cardTag->text = m_japanese ? "お知らせ" : "From the school";
}

void HouseAds::doLoadBanner(const std::string&, BannerPosition) {
    if (!m_banner) buildBanner();
    // Starts at 0 from -1 and wraps from 4 back to 0 with five ads. The banner and the card each
    // keep their own index.
    m_bannerIndex = (m_bannerIndex + 1) % kAdCount;
    fillBanner();
    post(AdFormat::Banner, AdEventType::Loaded);
}

void HouseAds::applyBannerVisible(bool visible) {
    // Does nothing before the first load has built the strip.
    if (m_banner) m_banner->setActive(visible);
}

void HouseAds::doLoadInterstitial(const std::string&) {
    // The turn advances on load, not on show, so loading twice before a show skips one ad. The
    // text itself is filled in when the card opens, in the language set by then.
    m_interstitialIndex = (m_interstitialIndex + 1) % kAdCount;
    post(AdFormat::Interstitial, AdEventType::Loaded);
}

void HouseAds::doShowInterstitial() {
    // The build must come first: fillCard() returns without writing anything while the text
    // objects are missing.
    if (!m_card) buildCard();
    fillCard();
    m_card->setActive(true);
    post(AdFormat::Interstitial, AdEventType::Opened);
}

void HouseAds::closeCard() {
    // An already hidden card posts nothing, so each showing yields one Closed event, the one that
    // clears the base class's showing flag.
    if (!m_card || !m_card->activeSelf()) return;
    m_card->setActive(false);
    post(AdFormat::Interstitial, AdEventType::Closed);
}

engine::UiButton* HouseAds::closeButton() const {
    return m_close.get();
}
// Empty until the card is first built; after closing it still returns the last title shown.
std::string HouseAds::cardTitle() const {
    return m_cardTitle ? m_cardTitle->text : std::string();
}
std::string HouseAds::cardBody() const {
    return m_cardBody ? m_cardBody->text : std::string();
}
std::string HouseAds::bannerText() const {
    return m_bannerText ? m_bannerText->text : std::string();
}

} // namespace kit
