#pragma once
// Every scene of the game, registered by name with the engine. The app, the scenario
// tests and the benchmarks all build the game from here, so they see the same world.
namespace engine {
class Engine;
}

namespace Velmora::content {

inline constexpr const char* kBootScene = "Scene_Init";

// The engine systems the game's scenes rely on (controls, physics, tweens, the player's
// vehicle). Safe to call more than once.
void installSystems(engine::Engine& engine);
// Installs the systems and registers every scene by name.
void registerScenes(engine::Engine& engine);

} // namespace Velmora::content
