/*
 * Changes the time scale, the master volume and the pause flag together, leaving the flag out when
 * no Manager_Game exists.
 */
#include "game/core/Frozen.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "game/core/Manager_Game.h"

namespace Velmora {

void SetFrozen(engine::Engine& engine, bool frozen) {
    engine.time().setTimeScale(frozen ? 0.0f : 1.0f);
    engine.audio().setMasterVolume(frozen ? 0.5f : 1.0f);
    if (Manager_Game* gm = Manager_Game::Instance()) gm->isPause = frozen;
}

} // namespace Velmora
