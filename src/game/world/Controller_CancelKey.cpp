/*
 * Handles a cancel press in order of priority: the UI gets it first, and only if nothing there
 * takes it does the game pause.
 */
#include "game/world/Controller_CancelKey.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_system.h"
#include "game/core/Manager_Game.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Btn_Pause.h"
#include "kit/controls/touch_controls.h"

namespace Velmora {

void Controller_CancelKey::update() {
    kit::TouchControls* controls = engine().system<kit::TouchControls>();
    if (!controls || !controls->pressed(m_cancel.in(*controls))) return;
    if (engine().ui().clickCancel()) return;
    // Nothing to close: in play the key pauses, as the pause button does.
    const Manager_Game* gm = Manager_Game::Instance();
    Scene_Game* game = Scene_Game::TryInstance();
    // An open pause or ad board blocks a second pause request.
    if (!gm || !game || gm->isPause || gm->isOnAdBoard) return;
    // A visible talk panel swallows the key, so a conversation isn't interrupted by the pause
    // screen.
    if (game->UI_Talk && game->UI_Talk->activeInHierarchy()) return;
    Btn_Pause::Press();
}

} // namespace Velmora
