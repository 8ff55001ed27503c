#pragma once
// The first start's choice of driving controls: a card over a shade on its own canvas, above
// the HUD and the popups (so the keys move only through its tiles), with one tile per
// driving mode, each with its picture. Wires the game scene's UI_ControlChoice.
namespace engine {
class Scene;
}

namespace Velmora {
class Scene_Game;
}

namespace Velmora::content {

void buildControlChoice(engine::Scene& scene, Scene_Game& game);

} // namespace Velmora::content
