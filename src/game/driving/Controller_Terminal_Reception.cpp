/*
 * Opens the reception screen when an object tagged "Player" enters the trigger, and closes it
 * through DoClose, which also marks mission "0001" done. Controller_UI_Reception reaches this
 * object through the instance set in awake and closes its screen here.
 */
#include "game/driving/Controller_Terminal_Reception.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Manager_Mission.h"

namespace Velmora {

void Controller_Terminal_Reception::awake() {
    SetInstance(this);
}

void Controller_Terminal_Reception::start() {
    if (const Manager_Mission* missions = Manager_Mission::Instance())
        isMissionDone = missions->CheckDoneMission("0001");
}

void Controller_Terminal_Reception::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Player")) DoOpen();
}

void Controller_Terminal_Reception::DoOpen() {
    Manager_Sounds::PlayEffect(SoundEffect::Open);
    if (Scene_Game* game = Scene_Game::Instance()) game->SetReception(true);
}

void Controller_Terminal_Reception::DoClose() {
    // The flag is read once in start and not updated here.
    if (!isMissionDone) {
        // Completion is idempotent, so a later close in the same scene is harmless.
        if (Manager_Mission* missions = Manager_Mission::Instance()) missions->SetDoneMission("0001");
    }
    // The screen is hidden even when there is no mission manager.
    if (Scene_Game* game = Scene_Game::Instance()) game->SetReception(false);
}

} // namespace Velmora
