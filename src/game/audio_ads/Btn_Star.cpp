/*
 * Deactivates its whole game object, not just the component, in start.
 */
#include "game/audio_ads/Btn_Star.h"

#include "engine/core/game_object.h"

namespace Velmora {

void Btn_Star::start() { gameObject().setActive(false); }

} // namespace Velmora
