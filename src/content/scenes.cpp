#include "content/scenes.h"

#include "content/scene_builders.h"
#include "engine/core/engine.h"

namespace Velmora::content {

void registerScenes(engine::Engine& engine) {
    engine.registerScene(kBootScene, buildSceneInit);
    engine.registerScene("Scene_Start", buildSceneStart);
    engine.registerScene("Scene_Game", buildSceneGame);
}

} // namespace Velmora::content
