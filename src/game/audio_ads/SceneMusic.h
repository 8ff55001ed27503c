#pragma once
// Music that a full-screen ad silences. The scene that shows ads over play (the game scene)
// hands itself to the ad controller, which stops the music when an ad opens and starts it
// again when the ad ends or none could be shown.
namespace Velmora {

class SceneMusic {
public:
    virtual void StartBGM() = 0;
    virtual void StopBGM() = 0;

protected:
    ~SceneMusic() = default;
};

} // namespace Velmora
