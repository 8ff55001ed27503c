/*
 * Runs the boot scene: it waits for the splash, decides once whether to offer an update, and then
 * loads the title. awake gathers the version limits and the player's earlier answers, and update
 * hands over to CheckUpdate when the splash is finished. CheckUpdate either opens the prompt and
 * leaves loading to its buttons, or loads the title itself. The buttons that put off the prompt
 * save their answer for later boots. All ways out meet in LoadTitle, which lets only the first
 * request through.
 */
#include "game/scenes/Scene_Init.h"

#include <charconv>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/splash.h"
#include "engine/ui/ui_text.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"

namespace Velmora {

namespace {

constexpr const char* kTitleScene = "Scene_Start";

std::optional<int> parsePart(const std::string& s) {
    int value = 0;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, value);
    // The end test refuses trailing characters such as "3b". from_chars accepts a minus sign,
    // hence the lower bound, and the limit of 999 keeps a part from spilling into the one before
    // it when they are joined.
    if (ec != std::errc() || ptr != end || s.empty() || value < 0 || value > 999) return std::nullopt;
    return value;
}

void setLabel(engine::UiText* label, const char* text, float fontSize = 0.0f) {
    if (!label) return;
    label->setText(text);
    // A size of 0, the default, keeps the label's own size.
    if (fontSize > 0.0f) label->fontSize = fontSize;
}

} // namespace

std::optional<int> Scene_Init::ChangeVerStrToInt(const std::string& VER) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t dot = VER.find('.', from);
        parts.push_back(VER.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
        if (dot == std::string::npos) break;
        from = dot + 1;
    }
    // Fewer than three parts, as in "1.2" or an empty string, cannot be read; parts after the
    // third are ignored.
    if (parts.size() < 3) return std::nullopt;
    // Three parts of at most three digits each: the padded join fits an int.
    int number = 0;
    for (int i = 0; i < 3; ++i) {
        const std::optional<int> part = parsePart(parts[static_cast<std::size_t>(i)]);
        if (!part) return std::nullopt;
        // Each part takes three decimal digits, so plain integer order is version order: "1.10.0"
        // becomes 1010000 and "1.9.9" becomes 1009009, which is smaller although it would sort
        // later as text.
        number = number * 1000 + *part;
    }
    return number;
}

void Scene_Init::SetAnnouncement(const Announcement& a) {
    isNeedUpdate = a.isNeedUpdate;
    latestVer = a.latestVer;
    // An empty limit keeps the value already held, while latestVer and isNeedUpdate are copied
    // even when empty.
    if (!a.minUpdatableVer.empty()) minUpdatableVer = a.minUpdatableVer;
    if (!a.maxUpdatableVer.empty()) maxUpdatableVer = a.maxUpdatableVer;
}

void Scene_Init::awake() {
    SetInstance(this);
    // Every boot starts at the table's quality level, whatever the last run chose.
    const int quality = *SaveKeys::QualityLv.fallback;
    SaveData::Save(SaveKeys::QualityLv, quality);
    engine().app().setQualityLevel(quality);

    // The app's own version is the upper limit until an announcement names another, so it has to
    // be set before SetAnnouncement; left this way, the upper test in IsNeedUpdate passes for any
    // readable version.
    maxUpdatableVer = engine().app().version();
    if (const Announcement* announced = engine().service<Announcement>()) SetAnnouncement(*announced);
    if (UI_Updater) UI_Updater->setActive(false);
    if (Aoi) Aoi->setActive(false);

    checkedToday = SaveData::LoadOrCreate(SaveKeys::checkedToday);

    std::optional<std::string> ver = SaveData::Load(SaveKeys::checkedVer);
    if (ver) {
        checkedVer = *ver;
        engine::Log::info("checkedVer:" + checkedVer);
    } else {
        // With no earlier answer the installed version stands in, so any newer announced version
        // counts as news. It is not saved here.
        checkedVer = engine().app().version();
    }
    isSplashDone = false;
}

void Scene_Init::update() {
    if (isSplashDone || !engine().splash().finished()) return;
    // Set before the check, so the decision is made once although update keeps running while the
    // prompt is open.
    isSplashDone = true;
    // The gate decides: it either opens the prompt (whose buttons load the title) or loads it.
    CheckUpdate();
}

bool Scene_Init::IsNeedUpdate() {
    const auto local = ChangeVerStrToInt(engine().app().version());
    const auto latest = ChangeVerStrToInt(latestVer);
    const auto min = ChangeVerStrToInt(minUpdatableVer);
    const auto max = ChangeVerStrToInt(maxUpdatableVer);
    auto shown = [](const std::optional<int>& v) { return v ? std::to_string(*v) : std::string("invalid"); };
    engine::Log::info("localVer:" + shown(local) + " latestVer:" + shown(latest) + " minUpdatableVer:" + shown(min) +
                      " maxUpdatableVer:" + shown(max));
    // Both limits are inclusive, and an unreadable local, min or max version means no update. The
    // latest version is only logged here; CheckUpdate compares it.
    const bool need = local && min && max && *min <= *local && *local <= *max;
    engine::Log::info(std::string("IsNeedUpdate:") + (need ? "True" : "False"));
    return need;
}

void Scene_Init::CheckUpdate() {
    // Only devices set to Japanese can get the prompt from here; for others the title loads
    // straight away.
    const bool japanese = Manager_Game::IsDeviceLanguage() == "Japanese";
    if (japanese && isNeedUpdate == "1") {
        engine::Log::info("latestVer:" + latestVer);
        engine::Log::info("checkedVer:" + checkedVer);
        const auto latest = ChangeVerStrToInt(latestVer);
        const auto checked = ChangeVerStrToInt(checkedVer);
        if (!latest || !checked) {
            // A bad announcement must not keep the player at the boot screen.
            engine::Log::error("Update gate: unreadable version (latestVer \"" + latestVer + "\", checkedVer \"" +
                               checkedVer + "\"); no update offered");
        } else if (checkedToday == engine().app().now().day) {
            engine::Log::info("Update prompt declined for today");
        } else if (*latest > *checked && IsNeedUpdate()) {
            SaveData::Analytics().logEvent("Open_Updater");
            Open_Updater();
            // Returns without loading the title, because the prompt's buttons do that.
            return;
        }
    } else if (japanese) {
        engine::Log::info("isNeedUpdate:" + isNeedUpdate);
    }
    LoadTitle();
}

void Scene_Init::Open_Updater() {
    Manager_Sounds::PlayMusic(Music::UpdatePrompt);
    if (UI_Updater) UI_Updater->setActive(true);
    if (Manager_Game::IsDeviceLanguage() == "Japanese") {
        setLabel(Explain_txt, "新しいバージョンが公開されているよ！\nアプリを新しくするには、アップデートしてね。", 24.0f);
        setLabel(CloseUntilNext_txt, "次のバージョンまでしない");
        setLabel(CloseUntilTomorrow_txt, "今日はアップデートしない");
        setLabel(LinkToURL_txt, "いますぐアップデート！");
    } else {
        setLabel(Explain_txt, "A new version is available!\nUpdate and get a new version.", 30.0f);
        setLabel(CloseUntilNext_txt, "Not until next version");
        setLabel(CloseUntilTomorrow_txt, "Don't update today");
        setLabel(LinkToURL_txt, "Update now!");
    }
    if (Aoi) Aoi->setActive(true);
}

bool Scene_Init::IsUpdaterOpen() const { return UI_Updater && UI_Updater->activeSelf(); }

void Scene_Init::LinkToURL() {
    SaveData::Analytics().logEvent("Open_Updater");
    Manager_Sounds::PlayEffect(SoundEffect::Confirm);
    const Manager_Game* gm = Manager_Game::Instance();
    // A missing game manager and a page that would not open are both logged, and the title loads
    // regardless. No answer is saved, so the next boot may offer the update again.
    if (!gm || !engine().app().openUrl(gm->googlePlayURL)) engine::Log::error("Update gate: the store page could not be opened");
    LoadTitle();
}

void Scene_Init::CloseUntilTomorrow() {
    SaveData::Analytics().logEvent("Close_Updater_UntilTomorrow");
    Manager_Sounds::PlayEffect(SoundEffect::Close);
    // CheckUpdate compares this stored day with the current one and skips the prompt while they
    // are equal.
    checkedToday = engine().app().now().day;
    SaveData::Save(SaveKeys::checkedToday, checkedToday);
    LoadTitle();
}

void Scene_Init::CloseUntilNext() {
    SaveData::Analytics().logEvent("Close_Updater_UntilNext");
    Manager_Sounds::PlayEffect(SoundEffect::Close);
    // Stores the announced version, not the installed one, so this same announcement is no longer
    // newer at the next boot.
    checkedVer = latestVer;
    SaveData::Save(SaveKeys::checkedVer, checkedVer);
    LoadTitle();
}

void Scene_Init::CloseJust() {
    SaveData::Analytics().logEvent("Close_Updater");
    Manager_Sounds::PlayEffect(SoundEffect::Close);
    // Nothing is saved, so the next boot may ask again on the same day.
    LoadTitle();
}

void Scene_Init::LoadTitle() {
    // Buttons can be pressed several times in the frame before the load happens.
    if (titleRequested) return;
    // Not cleared again in this class, so one Scene_Init object asks for the title at most once.
    titleRequested = true;
    engine().loadScene(kTitleScene);
}

} // namespace Velmora
