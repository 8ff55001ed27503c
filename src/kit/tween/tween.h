#pragma once
// One running animation: either a tweener (drives one value of one target from where it
// is when it starts to an end value) or a sequence (children placed on its own timeline).
// Owned by kit::Tweens or by the sequence it was put into; game code holds TweenHandles.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "kit/tween/ease.h"

namespace kit {

class Tweens;

class Tween {
  public:
    enum class State { Waiting, Running, Completed, Killed };

    Tween(Tweens& owner, bool isSequence) : m_owner(&owner), m_isSequence(isSequence) {}
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Set by the factories in Tweens.
    Ease ease = kDefaultEase;
    float durationS = 0.0f; // tweeners only; a sequence measures its children
    float delayS = 0.0f;
    bool unscaledTime = false;
    engine::Ref<engine::GameObject> target; // dies with it
    engine::Ref<engine::GameObject> link;   // also dies with it (callbacks into a component)
    bool movesTarget = false;               // a physics body on the target goes kinematic meanwhile
    std::function<void()> capture;          // reads the start value when the tweener starts
    std::function<void(float)> apply;       // eased progress 0..1 (may overshoot)
    std::function<void()> onComplete;
    float lastAppendAtS = 0.0f; // where join() places the next child

    Tweens& owner() const { return *m_owner; }
    bool isSequence() const { return m_isSequence; }
    State state() const { return m_state; }
    bool isFinished() const { return m_state == State::Completed || m_state == State::Killed; }
    bool hasStarted() const { return m_state != State::Waiting; }
    Tween* parent() const { return m_parent; }
    double elapsedS() const { return m_elapsedS; }
    // Delay plus length.
    float totalDurationS() const { return delayS + lengthS(); }
    float lengthS() const;
    // Progress of the main part, 0..1 (delay excluded).
    float progress() const;

    // Sequence building (before it starts).
    void insertChild(float atS, std::shared_ptr<Tween> child);
    float childrenEndS() const;
    const std::vector<std::pair<float, std::shared_ptr<Tween>>>& children() const { return m_children; }

    // Forward-only: moves this tween to time t on its own clock (delay included).
    void goTo(double t);
    void advance(double dtS) { goTo(m_elapsedS + dtS); }
    // Jumps to the end values, runs the completion calls (children first).
    void finish();
    // Stops where it is; no completion calls.
    void kill();
    // The target or link died: stop silently.
    bool targetsAlive() const;
    // Whether this tween (or one of its children) drives the object.
    bool touches(const engine::GameObject& go) const;

  private:
    void begin();
    void complete();
    void releaseBody();

    Tweens* m_owner;
    bool m_isSequence;
    Tween* m_parent = nullptr;
    State m_state = State::Waiting;
    bool m_inert = false; // its target is gone: time passes, nothing is written
    bool m_holdsBody = false;
    double m_elapsedS = 0.0;
    std::vector<std::pair<float, std::shared_ptr<Tween>>> m_children;
};

} // namespace kit
