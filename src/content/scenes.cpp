#include "content/scenes.h"

#include "content/scene_builders.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_system.h"
#include "kit/controls/touch_controls.h"
#include "kit/tween/tweens.h"
#include "kit/vehicle/player_vehicle.h"

namespace Velmora::content {

void installSystems(engine::Engine& engine) {
    // Controls first: they turn raw input into named controls before anything reads them.
    kit::TouchControls::install(engine);
    if (!engine.system<engine::PhysicsSystem>()) engine.addSystem(std::make_unique<engine::PhysicsSystem>());
    kit::Tweens::install(engine);
    // Made now, not on first use, which may fall inside a physics callback.
    kit::PlayerVehicle::of(engine);
}

void registerScenes(engine::Engine& engine) {
    installSystems(engine);
    engine.registerScene(kBootScene, buildSceneInit);
    engine.registerScene("Scene_Start", buildSceneStart);
    engine.registerScene("Scene_Game", buildSceneGame);
    engine.registerScene("Scene_Showroom", buildSceneShowroom);
}

} // namespace Velmora::content
