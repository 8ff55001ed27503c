#pragma once
// Freezing the game scene behind a full screen (game/core/Frozen.h), the pause menu's opening
// and closing, and the scene's music.
namespace Velmora {

class Scene_Game;

class PauseFlow {
public:
    explicit PauseFlow(Scene_Game& scene) : m_scene(scene) {}

    void Freeze(bool frozen);
    // Opens the pause menu over play, or closes it back to play.
    void Toggle();
    void Mute(bool muted);
    // The cover lifts and the school's music starts.
    void StartMusic();
    void StopMusic();

private:
    void Open();
    void Close();

    Scene_Game& m_scene;
};

} // namespace Velmora
