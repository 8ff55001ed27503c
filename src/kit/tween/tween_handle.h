#pragma once
// What game code keeps of a tween or sequence: a small value that reads as invalid once
// the tween is over (completed, killed, or its target destroyed). Every call on an
// invalid handle does nothing, so a stored handle never needs checking before kill().
#include <functional>
#include <memory>

#include "kit/tween/ease.h"

namespace engine {
class GameObject;
}

namespace kit {

class Tween;

class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<Tween> tween) : m_tween(std::move(tween)) {}

    // Still waiting or running.
    bool isActive() const;
    bool isPlaying() const; // past its delay
    bool isComplete() const;
    bool isSequence() const;
    float durationS() const; // delay included
    float progress() const;  // 0..1 of the main part

    // Settings (before the tween starts; ease and completion may change at any time).
    TweenHandle& setEase(Ease ease);
    TweenHandle& setDelay(float delayS);
    TweenHandle& onComplete(std::function<void()> fn);
    // Runs on unscaled time: keeps moving while the game is frozen (time scale 0).
    TweenHandle& setIgnoreTimeScale(bool ignore = true);
    // Dies silently with this object too (the component whose callback it calls).
    TweenHandle& setLink(engine::GameObject& go);

    // Sequences: place another (not yet started, top-level) tween on this timeline.
    // It is taken over by the sequence; its own handle stays readable.
    TweenHandle& append(const TweenHandle& other);
    TweenHandle& join(const TweenHandle& other); // starts with the last appended one
    TweenHandle& insert(float atS, const TweenHandle& other);
    TweenHandle& appendInterval(float s);
    TweenHandle& prependInterval(float s);
    TweenHandle& appendCallback(std::function<void()> fn);
    TweenHandle& insertCallback(float atS, std::function<void()> fn);

    // complete true: jump to the end values and run the completion calls first.
    void kill(bool complete = false);
    void complete() { kill(true); }

    bool operator==(const TweenHandle& other) const;
    std::shared_ptr<Tween> lock() const { return m_tween.lock(); }

  private:
    bool place(float atS, const TweenHandle& other, const char* what);
    std::weak_ptr<Tween> m_tween;
};

} // namespace kit
