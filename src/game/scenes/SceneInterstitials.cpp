/*
 * Asks for full-screen ads at set moments of play and records analytics events for them. AtStart
 * and AfterAbort raise the shared count first, test the raised count with IsDue, and save it
 * whether or not an ad was due. AfterResult neither counts nor tests. The count is a reference to
 * the scene's field, so the scene must load it before AtStart runs.
 */
#include "game/scenes/SceneInterstitials.h"

#include <string>

#include "engine/core/log.h"
#include "game/audio_ads/Controller_AdMob.h"
#include "game/core/Manager_Game.h"
#include "game/core/Saturating.h"
#include "game/core/SaveData.h"

namespace Velmora {

bool SceneInterstitials::IsDue(int count) {
    const Manager_Game* gm = Manager_Game::Instance();
    // Without a game manager the pacing falls back to an interval of 1 and a minimum of 2.
    return Controller_AdMob::IsInterstitialDue(count, gm ? gm->interstitial_interval : 1, gm ? gm->interstitial_min : 2);
}

bool SceneInterstitials::AtStart() {
    m_count = SaturatingIncrement(m_count);
    const bool due = IsDue(m_count);
    Controller_AdMob* ads = Controller_AdMob::TryInstance();
    const bool loaded = ads && ads->isLoaded_Interstial;
    engine::Log::info(std::string("Interstitial at start: count ") + std::to_string(m_count) +
                      (due ? (loaded ? ", due and loaded" : ", due but none loaded") : ", not due"));
    if (due && loaded) {
        engine::Log::info("SHOW INTERSTITIAL");
        ads->ShowInterstitial("Start");
    }
    // Logged for a due moment even when no ad was loaded; the isLoaded value tells the two cases
    // apart.
    if (due)
        SaveData::Analytics().logEvent("Scene_Start_Interstitial", {{"Type", std::string("AD")},
                                                                    {"SDK", std::string("AdMob")},
                                                                    {"isLoaded", loaded},
                                                                    {"interstitial_count", m_count}});
    SaveData::Save(SaveKeys::InterstitialCount, m_count);
    // The scene starts its music only on false, so a due moment without a loaded ad has to return
    // false, or no ad would play and the music would not start either.
    return due && loaded;
}

void SceneInterstitials::AfterResult() {
    if (Controller_AdMob* ads = Controller_AdMob::Instance()) ads->ShowInterstitial("FinishLsn");
    SaveData::Analytics().logEvent("Lesson_Result_Interstitial", {{"UI", std::string("UI_Result")},
                                                                  {"Type", std::string("AD")},
                                                                  {"SDK", std::string("AdMob")}});
}

void SceneInterstitials::AfterAbort() {
    m_count = SaturatingIncrement(m_count);
    if (IsDue(m_count)) {
        // Unlike AtStart, this does not look at isLoaded_Interstial, so the event below records a
        // due moment rather than an ad that was shown.
        if (Controller_AdMob* ads = Controller_AdMob::Instance()) ads->ShowInterstitial("Abort");
        SaveData::Analytics().logEvent("Lesson_Abort_Interstitial", {{"Type", std::string("AD")},
                                                                     {"SDK", std::string("AdMob")},
                                                                     {"interstitial_count", m_count}});
    }
    SaveData::Save(SaveKeys::InterstitialCount, m_count);
}

} // namespace Velmora
