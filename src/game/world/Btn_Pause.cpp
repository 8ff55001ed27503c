/*
 * Turns a tap into a click sound and a pause request to the game scene; Press() is static, so
 * Controller_CancelKey shares it without a button.
 */
#include "game/world/Btn_Pause.h"

#include "game/audio_ads/Manager_Sounds.h"
#include "game/scenes/Scene_Game.h"

namespace Velmora {

void Btn_Pause::onTap() { OnPress(); }

void Btn_Pause::OnPress() { Press(); }

void Btn_Pause::Press() {
    Manager_Sounds::PlayEffect(SoundEffect::Tap);
    if (Scene_Game* game = Scene_Game::Instance()) game->SetPause();
}

} // namespace Velmora
