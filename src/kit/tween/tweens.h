#pragma once
// The tween system: moves, rotations, jumps, scales and UI fades driven by scaled time
// (stepped after the components' update), plus sequences of them. A tween or sequence
// that drives an object which is destroyed stops silently (no completion call); so does
// one linked to an object with setLink. Tweens on nothing (value, delayedCall) outlive
// scene loads unless linked. An object with a physics body is kinematic while a tween
// moves it and gets its previous state back afterwards.
//
//   auto& tweens = *engine.system<kit::Tweens>();
//   tweens.rotate(car, {x, 180, 0}, 2.0f, kit::RotateMode::Shortest).setEase(kit::Ease::OutCirc);
//   tweens.jump(car, startWS, 30.0f, 1, 2.0f).setEase(kit::Ease::InQuart).onComplete([this] { FinishJump();
//   });
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine_system.h"
#include "kit/tween/tween.h"
#include "kit/tween/tween_handle.h"

namespace engine {
class Engine;
class UiRect;
} // namespace engine

namespace kit {

enum class RotateMode {
    Euler,    // each Euler angle runs from its current value to the target value as written (can wrap)
    Shortest, // along the shortest arc between the two orientations
};

class Tweens : public engine::EngineSystem {
  public:
    // Adds the system to the engine (once) and returns it.
    static Tweens& install(engine::Engine& engine);

    TweenHandle move(engine::GameObject& go, glm::vec3 toWS, float durationS);
    TweenHandle localMove(engine::GameObject& go, glm::vec3 toLocal, float durationS);
    TweenHandle rotate(engine::GameObject& go, glm::vec3 toEulerDegWS, float durationS,
                       RotateMode mode = RotateMode::Euler);
    TweenHandle localRotate(engine::GameObject& go, glm::vec3 toEulerDeg, float durationS,
                            RotateMode mode = RotateMode::Euler);
    // jumps arcs of heightM each on the way to toWS; snap rounds the end position to whole units.
    TweenHandle jump(engine::GameObject& go, glm::vec3 toWS, float heightM, int jumps, float durationS,
                     bool snap = false);
    // Local scale; on a screen element (UiRect) its x and y scale follow too.
    TweenHandle scale(engine::GameObject& go, glm::vec3 to, float durationS);
    // Alpha of a screen element (its UiRect); invalid handle and an error line when it has none.
    TweenHandle fade(engine::GameObject& go, float toAlpha, float durationS);
    TweenHandle fade(engine::UiRect& rect, float toAlpha, float durationS);
    // A plain number handed to set each step (linked to nothing unless setLink is used).
    TweenHandle value(float from, float to, float durationS, std::function<void(float)> set);
    TweenHandle delayedCall(float delayS, std::function<void()> fn);
    TweenHandle sequence();

    // Tweens on this object (and sequences that drive it or are linked to it).
    int killAll(engine::GameObject& go, bool complete = false);
    void killAll(bool complete = false);
    std::size_t activeCount() const;

    // Internal: a tween put into a sequence leaves the top-level list.
    bool adopt(Tween& child);
    // Internal: physics bodies are held kinematic while any tween moves them.
    bool holdBody(engine::GameObject& go);
    void releaseBody(engine::GameObject& go);

    void postUpdate(engine::Engine& engine) override;
    void onObjectDestroyed(engine::GameObject& go) override;

  private:
    TweenHandle add(std::shared_ptr<Tween> tween);
    std::shared_ptr<Tween> make(engine::GameObject* target, float durationS, bool moves);

    struct BodyHold {
        int count = 0;
        bool wasKinematic = false;
    };

    std::vector<std::shared_ptr<Tween>> m_tweens;
    std::unordered_map<const engine::GameObject*, BodyHold> m_bodies;
    bool m_stepping = false;
};

} // namespace kit
