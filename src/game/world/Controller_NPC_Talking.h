#pragma once
// The talking range of one school person: a trigger volume on a child of the person that
// tells the talk manager when the player walks in or out, watches the talk button, turns the
// person to the player when a conversation starts, and shows the speech-bubble cue over the
// person while the player can talk to it.
#include "engine/core/component.h"
#include "kit/controls/touch_controls.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

namespace Velmora {

class Controller_NPC_Talking : public engine::Component {
  public:
    // Radius of the talking range the scene gives each person.
    static constexpr float kTalkRangeM = 2.2f;

    // Shown over the person while it is the one the talk button would speak to.
    engine::GameObject* Cue = nullptr;

    // The person this range belongs to (the parent object, named after the person).
    engine::GameObject* Person() const;
    void StartTalking();

    void update() override;
    void lateUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void onDisable() override;

  private:
    kit::ControlName m_talkButton{"Fire3"};
};

} // namespace Velmora
