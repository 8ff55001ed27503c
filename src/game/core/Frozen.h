#pragma once
// Frozen is the state behind every full screen (pause menu, reception, result, abort): time
// scale 0, so every clock stands still, master volume 0.5, and the game manager's isPause,
// which stops the per-frame play logic. Unfrozen is time scale 1, volume 1, isPause false.
namespace engine {
class Engine;
}

namespace Velmora {

void SetFrozen(engine::Engine& engine, bool frozen);

} // namespace Velmora
