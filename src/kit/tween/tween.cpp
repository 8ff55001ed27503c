#include "kit/tween/tween.h"

#include <algorithm>
#include <limits>

#include "kit/tween/tweens.h"

namespace kit {

namespace {
// Frame steps summed in floats can land a hair short of a whole duration; this keeps
// a tween from spilling one frame past its end over rounding.
constexpr double kEndSlackS = 1e-4;
} // namespace

float Tween::lengthS() const {
    return m_isSequence ? childrenEndS() : std::max(durationS, 0.0f);
}

float Tween::childrenEndS() const {
    float end = 0.0f;
    for (const auto& [at, child] : m_children)
        end = std::max(end, at + child->totalDurationS());
    return end;
}

float Tween::progress() const {
    if (m_state == State::Completed) return 1.0f;
    const double len = lengthS();
    const double local = m_elapsedS - delayS;
    if (local <= 0.0) return 0.0f;
    if (len <= 0.0) return 1.0f;
    return static_cast<float>(std::min(local / len, 1.0));
}

void Tween::insertChild(float atS, std::shared_ptr<Tween> child) {
    child->m_parent = this;
    // Stable by start time, so children that start together run in the order they were added.
    auto it = std::upper_bound(m_children.begin(), m_children.end(), atS,
                               [](float t, const auto& entry) { return t < entry.first; });
    m_children.insert(it, {std::max(atS, 0.0f), std::move(child)});
}

bool Tween::targetsAlive() const {
    auto alive = [](const engine::Ref<engine::GameObject>& ref) {
        return !ref.token() || (ref.get() && !ref.get()->isDestroyed());
    };
    return alive(target) && alive(link);
}

bool Tween::touches(const engine::GameObject& go) const {
    if (target.get() == &go || link.get() == &go) return true;
    for (const auto& [at, child] : m_children)
        if (child->touches(go)) return true;
    return false;
}

void Tween::begin() {
    m_state = State::Running;
    if (!targetsAlive()) {
        m_inert = true;
        return;
    }
    if (capture) capture();
    if (movesTarget && target) m_holdsBody = m_owner->holdBody(*target.get());
}

void Tween::releaseBody() {
    if (!m_holdsBody) return;
    m_holdsBody = false;
    // A destroyed target's hold was dropped with it.
    if (engine::GameObject* go = target.get()) m_owner->releaseBody(*go);
}

void Tween::complete() {
    m_state = State::Completed;
    releaseBody();
    if (onComplete && !m_inert) {
        // The call may kill or rebuild this very tween; keep it alive until it returns.
        auto fn = onComplete;
        fn();
    }
}

void Tween::goTo(double t) {
    if (isFinished()) return;
    m_elapsedS = t;
    const double local = t - delayS;
    if (local < 0.0) return;
    if (m_state == State::Waiting) begin();
    if (!m_inert && !targetsAlive()) m_inert = true;

    if (m_isSequence) {
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            // Copy: a child's completion call may kill this sequence and clear nothing, but be safe.
            auto [at, child] = m_children[i];
            if (local + kEndSlackS < at) break;
            child->goTo(local - at);
            if (m_state != State::Running) return; // killed from a child's callback
        }
        const bool allDone = std::all_of(m_children.begin(), m_children.end(),
                                         [](const auto& e) { return e.second->isFinished(); });
        if (allDone && local + kEndSlackS >= childrenEndS()) complete();
        return;
    }

    const double len = std::max(durationS, 0.0f);
    const bool done = local + kEndSlackS >= len;
    const float p = done || len <= 0.0 ? 1.0f : static_cast<float>(local / len);
    if (!m_inert && apply) apply(p >= 1.0f ? 1.0f : evaluateEase(ease, p));
    if (m_state != State::Running) return; // killed from inside apply (should not happen)
    if (done) complete();
}

void Tween::finish() {
    if (isFinished()) return;
    goTo(std::max<double>(m_elapsedS, totalDurationS()) + 1.0);
}

void Tween::kill() {
    if (isFinished()) return;
    m_state = State::Killed;
    releaseBody();
    for (auto& [at, child] : m_children)
        child->kill();
}

} // namespace kit
