/*
 * Adds up the held keys and the pad's right stick into one turn per frame and hands it to OnDrag,
 * so all three inputs move the camera the same way.
 */
#include "game/driving/RCC_CameraCarSelection_VLM.h"

#include <cmath>

#include "engine/core/engine.h"

namespace Velmora {

void RCC_CameraCarSelection_VLM::update() {
    const engine::Input& input = engine().input();
    glm::vec2 turn{0.0f};
    if (input.keyHeld(engine::Key::Left) || input.keyHeld(engine::Key::A)) turn.x -= 1.0f;
    if (input.keyHeld(engine::Key::Right) || input.keyHeld(engine::Key::D)) turn.x += 1.0f;
    if (input.keyHeld(engine::Key::Up) || input.keyHeld(engine::Key::W)) turn.y += 1.0f;
    if (input.keyHeld(engine::Key::Down) || input.keyHeld(engine::Key::S)) turn.y -= 1.0f;
    const float stickX = input.padAxis(engine::PadAxis::RightX), stickY = input.padAxis(engine::PadAxis::RightY);
    // Within 0.2 of centre the stick counts as at rest, so a slightly off-centre reading does not
    // creep the camera.
    if (std::abs(stickX) > 0.2f) turn.x += stickX;
    if (std::abs(stickY) > 0.2f) turn.y -= stickY; // pads report y downward
    if (turn.x != 0.0f || turn.y != 0.0f) OnDrag(turn * kKeyDragPx);
}

} // namespace Velmora
