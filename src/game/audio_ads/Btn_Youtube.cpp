/*
 * Reads the mission state once in start; a press then marks mission 0014 done if it was open at
 * that time, logs the language and platform, and opens the channel address.
 */
#include "game/audio_ads/Btn_Youtube.h"

#include "engine/core/engine.h"
#include "game/audio_ads/LinkPlatform.h"
#include "game/core/SaveData.h"
#include "game/world/Manager_Mission.h"

namespace Velmora {

void Btn_Youtube::start() {
    OS = kLinkPlatform;
    const Manager_Mission* missions = Manager_Mission::TryInstance();
    // Stays false when there is no mission manager.
    isMissionDone = missions && missions->CheckDoneMission("0014");
}

void Btn_Youtube::OnPress() {
    if (!isMissionDone)
        if (Manager_Mission* missions = Manager_Mission::Instance()) missions->SetDoneMission("0014");
    const std::string language = engine().app().systemLanguage();
    SaveData::Analytics().logEvent("Btn_Youtube",
                                   {{"Type", std::string("Button")}, {"Language", language}, {"OS", OS}});
    engine().app().openUrl(SaveData::Build().channelUrl);
}

} // namespace Velmora
