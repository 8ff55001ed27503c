/*
 * Switches the game scene between play and the pause menu, and handles its volume and music.
 * Toggle is the way into Open and Close, which mirror each other: one freezes, hides the controls
 * and shows the menu and banner, the other undoes this. Both work directly on the scene's own
 * objects.
 */
#include "game/scenes/PauseFlow.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/audio_ads/Controller_AdMob.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Frozen.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_Pause.h"
#include "game/world/Manager_Mission.h"
#include "game/world/Manager_NPC_Talking.h"

namespace Velmora {

void PauseFlow::Freeze(bool frozen) { SetFrozen(m_scene.engine(), frozen); }

// Muting halves the master volume rather than silencing it.
void PauseFlow::Mute(bool muted) { m_scene.engine().audio().setMasterVolume(muted ? 0.5f : 1.0f); }

void PauseFlow::Toggle() {
    Manager_Game* gm = Manager_Game::Instance();
    if (!gm) return;
    if (gm->isPause) Close();
    else Open();
    // Looked up again after either path; when nothing has the tag, the scene keeps the player it
    // had.
    if (engine::GameObject* tagged = m_scene.engine().findWithTag("Player")) m_scene.Player = tagged;
}

// Toggle has already checked that the game manager exists, so neither Open nor Close tests it
// again.
void PauseFlow::Open() {
    Manager_Game* gm = Manager_Game::Instance();
    Freeze(true);
    gm->isGame = false;
    if (Manager_NPC_Talking* talk = Manager_NPC_Talking::TryInstance(); talk && talk->isTalking) talk->End_Talk();
    m_scene.HidePlayerControls();
    setActive(m_scene.UI_Pause, true);
    if (Controller_UI_Pause* menu = Controller_UI_Pause::TryInstance()) menu->ShowTop();
    setActive(m_scene.Btn_Abort, m_scene.isLesson);
    setActive(m_scene.Btn_Debug_Medals, gm->isDebug);
    if (Controller_AdMob* ads = Controller_AdMob::TryInstance()) ads->ShowBanner();
    // Saving on opening keeps the progress even if the app is closed from the pause menu.
    m_scene.DoSave();
    SaveData::Analytics().logEvent("Open_Pause", {{"Type", std::string("Button")}, {"isLesson", m_scene.isLesson}});
}

void PauseFlow::Close() {
    Freeze(false);
    Manager_Game::Instance()->isGame = true;
    m_scene.ShowPlayerControls();
    if (Controller_AdMob* ads = Controller_AdMob::TryInstance()) ads->HideBanner();
    // Closing the pause menu completes mission "0000", unless it was done before the scene began.
    if (!m_scene.isMissionDone_0000)
        if (Manager_Mission* missions = Manager_Mission::Instance()) missions->SetDoneMission("0000");
    setActive(m_scene.UI_Pause, false);
}

void PauseFlow::StartMusic() {
    setActive(m_scene.UI_FirstBlinder, false);
    Manager_Sounds::PlayMusic(Music::School);
}

void PauseFlow::StopMusic() {
    if (Manager_Sounds* s = Manager_Sounds::Instance()) s->StopBGM();
}

} // namespace Velmora
