/*
 * Builds a share post on each press and sends it two ways: percent-escaped in the address handed
 * to the browser, and as plain text to the clipboard. start prepares the address and the store
 * link, so it has to run before OnPress; update takes the notice down again.
 */
#include "game/audio_ads/Btn_Twitter.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/audio_ads/LinkPlatform.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"

namespace Velmora {

std::string Btn_Twitter::ShareText(const std::string& systemLanguage, const std::string& downloadURL) {
    const char* text = systemLanguage == "Japanese" ? "[無料]Velmora\n#Velmora\n\nダウンロード:\n"
                                                    : "[FREE]Velmora\n#Go!Velmora\n\nDownload:\n";
    return text + downloadURL;
}

std::string Btn_Twitter::EscapeURIData(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Unsigned, because a byte above 127 in a signed char would turn negative and index
        // outside kHex: é is C3 A9 and becomes %C3%A9.
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                           b == '_' || b == '.' || b == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
    return out;
}

std::string Btn_Twitter::ShareScheme(const std::string& shareUrl) {
    // An address that already has a query gets &text=, since a second ? would not start a new
    // parameter.
    return shareUrl + (shareUrl.find('?') == std::string::npos ? "?text=" : "&text=");
}

void Btn_Twitter::start() {
    OS = kLinkPlatform;
    urlScheme = ShareScheme(SaveData::Build().shareUrl);
    const Manager_Game* gm = Manager_Game::Instance();
    downloadURL = gm ? gm->googlePlayURL : SaveData::Build().storePageUrl;
    setActive(Notice, false);
}

void Btn_Twitter::update() {
    // Screens that carry the button freeze the game: the notice counts wall time.
    if (noticeLeftS <= 0.0f) return;
    noticeLeftS -= engine().time().unscaledDeltaTime();
    if (noticeLeftS <= 0.0f) setActive(Notice, false);
}

void Btn_Twitter::OnPress() {
    Manager_Sounds::PlayEffect(SoundEffect::Erase);
    const std::string language = engine().app().systemLanguage();
    const std::string text = ShareText(language, downloadURL);
    SaveData::Analytics().logEvent("Btn_Twitter", {{"Type", std::string("Button")},
                                                   {"screen", screen},
                                                   {"Language", language},
                                                   {"OS", OS}});
    // Only the post is escaped; escaping urlScheme too would destroy its own ? and = separators.
    engine().app().openUrl(urlScheme + EscapeURIData(text));
    // The notice appears only if the copy succeeded, and a repeated press restarts its kNoticeS
    // seconds.
    if (engine().app().copyToClipboard(text)) {
        setActive(Notice, true);
        noticeLeftS = kNoticeS;
    }
}

} // namespace Velmora
