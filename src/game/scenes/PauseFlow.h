#pragma once
// Freezing the game scene behind a full screen, the pause menu's opening and closing, and the
// scene's music. Frozen is the state behind every full screen (pause, reception, result,
// abort): time scale 0, so every clock stands still, master volume 0.5, and the game
// manager's isPause, which stops the per-frame play logic.
namespace Velmora {

class Scene_Game;

class PauseFlow {
public:
    explicit PauseFlow(Scene_Game& scene) : m_scene(scene) {}

    // Frozen, or back to play: time scale 1, master volume 1, isPause false.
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
