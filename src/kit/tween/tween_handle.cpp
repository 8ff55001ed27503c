/*
 * Works on a tween through a weak pointer: a call locks it, checks the tween's state and leaves
 * things alone when the tween is gone or the change no longer fits. Existing tweens enter a
 * sequence through place, which moves them out of the manager's list, while intervals and
 * callbacks are made here and go straight into the sequence.
 */
#include "kit/tween/tween_handle.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "kit/tween/tween.h"
#include "kit/tween/tweens.h"

namespace kit {

bool TweenHandle::isActive() const {
    auto t = m_tween.lock();
    return t && !t->isFinished();
}

bool TweenHandle::isPlaying() const {
    auto t = m_tween.lock();
    return t && t->state() == Tween::State::Running;
}

// True while something still owns the completed tween. A top-level one reads false once the
// manager has swept it out; a child stays readable as long as its sequence lives.
bool TweenHandle::isComplete() const {
    auto t = m_tween.lock();
    return t && t->state() == Tween::State::Completed;
}

bool TweenHandle::isSequence() const {
    auto t = m_tween.lock();
    return t && t->isSequence();
}

float TweenHandle::durationS() const {
    auto t = m_tween.lock();
    return t ? t->totalDurationS() : 0.0f;
}

float TweenHandle::progress() const {
    auto t = m_tween.lock();
    return t ? t->progress() : 0.0f;
}

TweenHandle& TweenHandle::setEase(Ease ease) {
    if (auto t = m_tween.lock()) t->ease = ease;
    return *this;
}

// Refused after the start because local time is elapsed time minus the delay, so a change would
// make the animation jump.
TweenHandle& TweenHandle::setDelay(float delayS) {
    if (auto t = m_tween.lock(); t && !t->hasStarted()) t->delayS = std::max(delayS, 0.0f);
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
    if (auto t = m_tween.lock()) t->onComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::setIgnoreTimeScale(bool ignore) {
    if (auto t = m_tween.lock()) t->unscaledTime = ignore;
    return *this;
}

TweenHandle& TweenHandle::setLink(engine::GameObject& go) {
    if (auto t = m_tween.lock()) t->link = go.ref();
    return *this;
}

bool TweenHandle::place(float atS, const TweenHandle& other, const char* what) {
    auto seq = m_tween.lock();
    auto child = other.m_tween.lock();
    if (!seq || !seq->isSequence() || seq->hasStarted() || seq->isFinished()) {
        engine::Log::error(std::string("Tweens: ") + what +
                           " on a sequence that is gone, running or no sequence");
        return false;
    }
    // A tween still in its delay has not started, so the elapsed time is what shows that the
    // manager has already advanced it.
    if (!child || child.get() == seq.get() || child->hasStarted() || child->elapsedS() > 0.0 ||
        child->isFinished() || child->parent()) {
        engine::Log::error(std::string("Tweens: ") + what +
                           " of a tween that is gone, running or already placed");
        return false;
    }
    // If A sits inside B, putting B into A would form a ring of owners, and measuring its length
    // would recurse without end.
    for (Tween* up = seq->parent(); up; up = up->parent())
        if (up == child.get()) {
            engine::Log::error(std::string("Tweens: ") + what + " of a sequence into its own child");
            return false;
        }
    // The top-level list owned it; from here on the sequence does.
    seq->insertChild(atS, child);
    // Left in the manager's list, the child would be counted by activeCount beside its sequence.
    seq->owner().adopt(*child);
    return true;
}

TweenHandle& TweenHandle::append(const TweenHandle& other) {
    auto seq = m_tween.lock();
    // Read before placing, since the new child moves the end. After a child spanning 0 to 2 s, the
    // next one starts at 2, and so does a later join.
    const float at = seq ? seq->childrenEndS() : 0.0f;
    if (place(at, other, "append")) seq->lastAppendAtS = at;
    return *this;
}

TweenHandle& TweenHandle::join(const TweenHandle& other) {
    auto seq = m_tween.lock();
    place(seq ? seq->lastAppendAtS : 0.0f, other, "join");
    return *this;
}

TweenHandle& TweenHandle::insert(float atS, const TweenHandle& other) {
    place(atS, other, "insert");
    return *this;
}

// The interval also becomes the last appended step: a join after it starts together with the gap,
// not behind it.
TweenHandle& TweenHandle::appendInterval(float s) {
    auto seq = m_tween.lock();
    if (!seq || !seq->isSequence()) return *this;
    // An empty step keeps the timeline honest: the sequence ends no earlier than it.
    auto gap = std::make_shared<Tween>(seq->owner(), false);
    gap->durationS = std::max(s, 0.0f);
    gap->ease = Ease::Linear;
    const float at = seq->childrenEndS();
    if (!seq->hasStarted()) {
        seq->insertChild(at, gap);
        seq->lastAppendAtS = at;
    }
    return *this;
}

TweenHandle& TweenHandle::prependInterval(float s) {
    auto seq = m_tween.lock();
    // Lengthening the delay shifts the whole timeline without touching the children's start times.
    // A later setDelay replaces this amount.
    if (seq && seq->isSequence() && !seq->hasStarted()) seq->delayS += std::max(s, 0.0f);
    return *this;
}

TweenHandle& TweenHandle::appendCallback(std::function<void()> fn) {
    auto seq = m_tween.lock();
    return insertCallback(seq ? seq->childrenEndS() : 0.0f, std::move(fn));
}

// The callback is a zero-length child whose completion call is fn. It leaves lastAppendAtS alone,
// so join still lines up with the last appended step.
TweenHandle& TweenHandle::insertCallback(float atS, std::function<void()> fn) {
    auto seq = m_tween.lock();
    if (!seq || !seq->isSequence() || seq->hasStarted()) return *this;
    auto call = std::make_shared<Tween>(seq->owner(), false);
    call->ease = Ease::Linear;
    call->onComplete = std::move(fn);
    seq->insertChild(atS, call);
    return *this;
}

void TweenHandle::kill(bool complete) {
    auto t = m_tween.lock();
    if (!t || t->isFinished()) return;
    if (t->parent()) {
        engine::Log::error("Tweens: kill a tween inside a sequence through its sequence");
        return;
    }
    complete ? t->finish() : t->kill();
}

bool TweenHandle::operator==(const TweenHandle& other) const {
    // Compares ownership and not the locked pointers, so two handles to the same tween stay equal
    // after it is gone.
    return !m_tween.owner_before(other.m_tween) && !other.m_tween.owner_before(m_tween);
}

} // namespace kit
