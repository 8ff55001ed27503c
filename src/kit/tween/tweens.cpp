/*
 * Builds tweens, owns the top-level ones and advances them in postUpdate. A factory fills in the
 * lambdas: capture, where there is a start value to read, stores it when the tween begins, and
 * apply writes the blend from there to the end value. Completion calls may add or kill tweens, so
 * loops that can trigger them walk a copy of the list. The m_bodies table counts the tweens
 * holding an object's rigid body, so overlapping moves share one switch to kinematic and back.
 */
#include "kit/tween/tweens.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/ui_rect.h"

namespace kit {

namespace {

// Inverse of Transform::setLocalEulerDeg (yaw · pitch · roll).
glm::vec3 eulerDegOf(const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(q); // m[col][row]
    // Rounding can push the sine slightly past 1, and asin would then return NaN.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    // Beyond about 89.2 degrees of pitch, both arguments of these atan2 calls shrink towards zero
    // and the angles become noise.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: roll folds into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return glm::degrees(glm::vec3(x, y, z));
}

// Applies roll first, then pitch, then yaw. The order must match eulerDegOf, because the Euler
// rotate modes take a rotation apart there and rebuild it here.
glm::quat quatOfEulerDeg(const glm::vec3& eulerDeg) {
    const glm::vec3 r = glm::radians(eulerDeg);
    return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                          glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

glm::quat shortestSlerp(glm::quat from, glm::quat to, float t) {
    // A quaternion and its negative are the same rotation; a negative dot means the blend would
    // take the long way round.
    if (glm::dot(from, to) < 0.0f) to = -to;
    // Overshooting eases (back, elastic) extrapolate past the end; slerp handles that too.
    return glm::normalize(glm::slerp(from, to, t));
}

} // namespace

Tweens& Tweens::install(engine::Engine& engine) {
    // A repeated install hands back the running system, so tweens are not split between two lists.
    if (Tweens* existing = engine.system<Tweens>()) return *existing;
    return engine.addSystem(std::make_unique<Tweens>());
}

// The tween is not listed yet: the caller fills in its lambdas and passes it to add. With moves
// set, begin also takes hold of the target's rigid body.
std::shared_ptr<Tween> Tweens::make(engine::GameObject* target, float durationS, bool moves) {
    auto t = std::make_shared<Tween>(*this, false);
    if (target) t->target = target->ref();
    t->durationS = std::max(durationS, 0.0f);
    t->movesTarget = moves;
    return t;
}

TweenHandle Tweens::add(std::shared_ptr<Tween> tween) {
    // The handle must be made before the pointer is moved into the list, which leaves it empty.
    TweenHandle h{std::weak_ptr<Tween>(tween)};
    m_tweens.push_back(std::move(tween));
    return h;
}

TweenHandle Tweens::move(engine::GameObject& go, glm::vec3 toWS, float durationS) {
    auto t = make(&go, durationS, true);
    // Shared because capture and apply are separate lambdas that need the same start value. It is
    // read when the tween begins, so a move later in a sequence starts from where the earlier one
    // left the object.
    auto from = std::make_shared<glm::vec3>();
    engine::Transform* tr = &go.transform();
    t->capture = [tr, from] { *from = tr->position(); };
    t->apply = [tr, from, toWS](float e) { tr->setPosition(*from + (toWS - *from) * e); };
    return add(std::move(t));
}

TweenHandle Tweens::localMove(engine::GameObject& go, glm::vec3 toLocal, float durationS) {
    auto t = make(&go, durationS, true);
    auto from = std::make_shared<glm::vec3>();
    engine::Transform* tr = &go.transform();
    t->capture = [tr, from] { *from = tr->localPosition(); };
    t->apply = [tr, from, toLocal](float e) { tr->setLocalPosition(*from + (toLocal - *from) * e); };
    return add(std::move(t));
}

TweenHandle Tweens::rotate(engine::GameObject& go, glm::vec3 toEulerDegWS, float durationS, RotateMode mode) {
    auto t = make(&go, durationS, true);
    engine::Transform* tr = &go.transform();
    if (mode == RotateMode::Shortest) {
        auto from = std::make_shared<glm::quat>();
        const glm::quat to = quatOfEulerDeg(toEulerDegWS);
        t->capture = [tr, from] { *from = tr->rotation(); };
        t->apply = [tr, from, to](float e) { tr->setRotation(shortestSlerp(*from, to, e)); };
    } else {
        // Blending the angles themselves keeps full turns: yaw 0 to 360 passes 180 halfway, where
        // Shortest would stay put. The start angles come from the decomposition, so yaw begins
        // within -180 to 180.
        auto from = std::make_shared<glm::vec3>();
        t->capture = [tr, from] { *from = eulerDegOf(tr->rotation()); };
        t->apply = [tr, from, toEulerDegWS](float e) {
            tr->setRotation(quatOfEulerDeg(*from + (toEulerDegWS - *from) * e));
        };
    }
    return add(std::move(t));
}

TweenHandle Tweens::localRotate(engine::GameObject& go, glm::vec3 toEulerDeg, float durationS,
                                RotateMode mode) {
    auto t = make(&go, durationS, true);
    engine::Transform* tr = &go.transform();
    // From yaw 170 to -170, Shortest turns 20 degrees, while the other branch goes back through
    // 340.
    if (mode == RotateMode::Shortest) {
        auto from = std::make_shared<glm::quat>();
        const glm::quat to = quatOfEulerDeg(toEulerDeg);
        t->capture = [tr, from] { *from = tr->localRotation(); };
        t->apply = [tr, from, to](float e) { tr->setLocalRotation(shortestSlerp(*from, to, e)); };
    } else {
        auto from = std::make_shared<glm::vec3>();
        t->capture = [tr, from] { *from = eulerDegOf(tr->localRotation()); };
        t->apply = [tr, from, toEulerDeg](float e) {
            tr->setLocalRotation(quatOfEulerDeg(*from + (toEulerDeg - *from) * e));
        };
    }
    return add(std::move(t));
}

TweenHandle Tweens::jump(engine::GameObject& go, glm::vec3 toWS, float heightM, int jumps, float durationS,
                         bool snap) {
    auto t = make(&go, durationS, true);
    auto from = std::make_shared<glm::vec3>();
    engine::Transform* tr = &go.transform();
    const int n = std::max(jumps, 1);
    t->capture = [tr, from] { *from = tr->position(); };
    t->apply = [tr, from, toWS, heightM, n, snap](float e) {
        // Landing writes the end point directly, and snap rounds it to whole coordinates at this
        // moment only. An ease that overshoots 1 lands here too, so a jump does not fly past its
        // goal.
        if (e >= 1.0f) {
            tr->setPosition(snap ? glm::round(toWS) : toWS);
            return;
        }
        glm::vec3 p = *from + (toWS - *from) * e;
        // Each jump is a parabola that leaves and lands on the straight path.
        const float f = e * static_cast<float>(n);
        // With two jumps, e = 0.25 gives frac 0.5 and the full height, since 4 * 0.5 * 0.5 is 1; e
        // = 0.5 gives frac 0, back on the path.
        const float frac = f - std::floor(f);
        p.y += heightM * 4.0f * frac * (1.0f - frac);
        tr->setPosition(p);
    };
    return add(std::move(t));
}

TweenHandle Tweens::scale(engine::GameObject& go, glm::vec3 to, float durationS) {
    auto t = make(&go, durationS, false);
    auto from = std::make_shared<glm::vec3>();
    engine::Transform* tr = &go.transform();
    engine::GameObject* obj = &go;
    t->capture = [tr, obj, from] {
        *from = tr->localScale();
        // A screen element keeps its own two-part scale, which takes precedence for x and y; z
        // still comes from the transform.
        if (auto* rect = obj->getComponent<engine::UiRect>()) *from = glm::vec3(rect->scale, from->z);
    };
    t->apply = [tr, obj, from, to](float e) {
        const glm::vec3 s = *from + (to - *from) * e;
        tr->setLocalScale(s);
        // Both scales are written so they agree. The element is looked up again on each step
        // instead of being held by pointer.
        if (auto* rect = obj->getComponent<engine::UiRect>()) rect->scale = glm::vec2(s);
    };
    return add(std::move(t));
}

TweenHandle Tweens::fade(engine::GameObject& go, float toAlpha, float durationS) {
    auto* rect = go.getComponent<engine::UiRect>();
    if (!rect) {
        engine::Log::error("Tweens: fade on \"" + go.name() + "\", which is no screen element");
        // An empty handle lets the caller's chained calls go on and do nothing.
        return {};
    }
    return fade(*rect, toAlpha, durationS);
}

TweenHandle Tweens::fade(engine::UiRect& rect, float toAlpha, float durationS) {
    auto t = make(&rect.gameObject(), durationS, false);
    auto from = std::make_shared<float>();
    engine::UiRect* r = &rect;
    t->capture = [r, from] { *from = r->alpha; };
    t->apply = [r, from, toAlpha](float e) { r->alpha = *from + (toAlpha - *from) * e; };
    return add(std::move(t));
}

TweenHandle Tweens::value(float from, float to, float durationS, std::function<void(float)> set) {
    // There is no target to die with, so the tween runs to its end unless it is killed or given a
    // link.
    auto t = make(nullptr, durationS, false);
    t->apply = [from, to, set = std::move(set)](float e) {
        if (set) set(from + (to - from) * e);
    };
    return add(std::move(t));
}

TweenHandle Tweens::delayedCall(float delayS, std::function<void()> fn) {
    // A zero-length tween completes in the step that gets past its delay, so even a delay of 0
    // waits for a postUpdate. Setting onComplete on the returned handle replaces fn.
    auto t = make(nullptr, 0.0f, false);
    t->delayS = std::max(delayS, 0.0f);
    t->ease = Ease::Linear;
    t->onComplete = std::move(fn);
    return add(std::move(t));
}

TweenHandle Tweens::sequence() {
    return add(std::make_shared<Tween>(*this, true));
}

// The sequence must already share ownership of the child, as erasing the entry drops the list's
// own reference.
bool Tweens::adopt(Tween& child) {
    auto it =
        std::find_if(m_tweens.begin(), m_tweens.end(), [&](const auto& p) { return p.get() == &child; });
    if (it == m_tweens.end()) return false;
    m_tweens.erase(it);
    return true;
}

int Tweens::killAll(engine::GameObject& go, bool complete) {
    int killed = 0;
    // finish runs completion calls, which may change m_tweens during the loop.
    const auto snapshot = m_tweens;
    for (const auto& t : snapshot) {
        // A sequence that touches the object through one child is stopped whole and counted once.
        if (t->isFinished() || !t->touches(go)) continue;
        complete ? t->finish() : t->kill();
        ++killed;
    }
    // During a step the sweep is left to postUpdate.
    if (!m_stepping) std::erase_if(m_tweens, [](const auto& t) { return t->isFinished(); });
    return killed;
}

void Tweens::killAll(bool complete) {
    const auto snapshot = m_tweens;
    for (const auto& t : snapshot)
        complete ? t->finish() : t->kill();
    if (!m_stepping) std::erase_if(m_tweens, [](const auto& t) { return t->isFinished(); });
}

// Counts list entries, so a sequence is one however many children it has. Finished tweens can
// linger until the next sweep and are filtered out.
std::size_t Tweens::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_tweens.begin(), m_tweens.end(), [](const auto& t) { return !t->isFinished(); }));
}

void Tweens::postUpdate(engine::Engine& engine) {
    const double scaled = engine.time().deltaTime();
    const double unscaled = engine.time().unscaledDeltaTime();
    m_stepping = true;
    // Tweens made by a completion call this step begin on the next one.
    const auto snapshot = m_tweens;
    for (const auto& t : snapshot) {
        // A completion call may have put this tween into a sequence after the copy was taken; the
        // sequence drives it from then on.
        if (t->isFinished() || t->parent()) continue;
        // Looks at the tween's own target and link; children of a sequence check theirs in goTo.
        if (!t->targetsAlive()) {
            t->kill();
            continue;
        }
        // The top-level tween picks the clock. Children get their time from the sequence, so their
        // own unscaledTime setting has no effect.
        t->advance(t->unscaledTime ? unscaled : scaled);
    }
    m_stepping = false;
    std::erase_if(m_tweens, [](const auto& t) { return t->isFinished(); });
}

void Tweens::onObjectDestroyed(engine::GameObject& go) {
    // Everything that drives it stops without its completion calls, whole sequences
    // included: their calls usually reach into components of the same dying scene.
    for (const auto& t : m_tweens)
        if (!t->isFinished() && t->touches(go)) t->kill();
    // Comes after the kills, which still look up their holds here. The key is a plain address that
    // a later object could reuse, so no entry may stay behind.
    m_bodies.erase(&go);
}

bool Tweens::holdBody(engine::GameObject& go) {
    auto* body = go.getComponent<engine::RigidBody>();
    // Returning false keeps the tween from later releasing a hold it did not take.
    if (!body) return false;
    BodyHold& hold = m_bodies[&go];
    // Just the first hold records the mode. A second one would read the kinematic state set here
    // and save that as the original.
    if (hold.count++ == 0) {
        hold.wasKinematic = body->isKinematic();
        body->setKinematic(true);
    }
    return true;
}

void Tweens::releaseBody(engine::GameObject& go) {
    auto it = m_bodies.find(&go);
    // Lowers the count and stops while other tweens still hold the body. With two holds, the first
    // release leaves 1 and the second restores the mode.
    if (it == m_bodies.end() || --it->second.count > 0) return;
    // Copied out because erasing the entry invalidates the iterator.
    const bool wasKinematic = it->second.wasKinematic;
    m_bodies.erase(it);
    // Looked up again, since the component may have been removed while the hold lasted.
    if (auto* body = go.getComponent<engine::RigidBody>()) {
        body->setKinematic(wasKinematic);
        // The tween's last step moved only the transform; the mode switch takes the object's
        // pose as already simulated, so put the body where the tween left it, at rest.
        body->teleport(go.transform().position(), go.transform().rotation());
    }
}

} // namespace kit
