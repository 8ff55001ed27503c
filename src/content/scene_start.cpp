// The title scene. For now an empty stage the boot scene hands over to.
#include "content/scene_builders.h"
#include "engine/core/scene.h"

namespace Velmora::content {

void buildSceneStart(engine::Scene& scene) { scene.createObject("Scene_Start"); }

} // namespace Velmora::content
