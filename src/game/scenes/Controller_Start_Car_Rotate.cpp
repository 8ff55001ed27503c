/*
 * Turns the display by a fixed yaw per frame, 450 frames to a full circle, and picks the visible
 * figure once at start or whenever ChangeChara is called.
 */
#include "game/scenes/Controller_Start_Car_Rotate.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/core/Manager_Game.h"

namespace Velmora {

// Hides every figure before showing one; an ID outside the list shows none.
void Controller_Start_Car_Rotate::ChangeChara() {
    for (engine::GameObject* chara : Charas)
        if (chara) chara->setActive(false);
    const Manager_Game* gm = Manager_Game::Instance();
    const int id = gm ? gm->CharaID : 0;
    if (id >= 0 && id < static_cast<int>(Charas.size()) && Charas[static_cast<std::size_t>(id)])
        Charas[static_cast<std::size_t>(id)]->setActive(true);
}

void Controller_Start_Car_Rotate::start() { ChangeChara(); }

// A fixed step per frame, as the display has always turned.
void Controller_Start_Car_Rotate::update() { transform().rotateYawDeg(kDegreesPerFrame); }

} // namespace Velmora
