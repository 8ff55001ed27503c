/*
 * Collects backend events into the state of one frame. beginFrame() saves the buttons as the
 * previous set, later events change the current set, and the readers find presses and releases by
 * comparing the two. Pointers carry their own edge flags instead.
 */
#include "engine/core/input.h"

#include <algorithm>

namespace engine {

void Input::beginFrame() {
    m_prevKeys = m_keys;
    m_prevPad = m_pad;
    m_consumed.clear();
    m_wheel = 0.0f;
    // Released pointers live exactly one frame after their release.
    std::erase_if(m_pointers, [](const Pointer& p) { return p.released; });
    for (Pointer& p : m_pointers) p.pressed = false;
}

void Input::setKey(Key key, bool down) { m_keys[idx(key)] = down; }

Pointer& Input::pointer(int id) {
    for (Pointer& p : m_pointers)
        if (p.id == id) return p;
    // May move the stored pointers, so a returned reference holds only until the next new id.
    m_pointers.push_back(Pointer{.id = id});
    return m_pointers.back();
}

void Input::pointerDown(int id, glm::vec2 posPx) {
    Pointer& p = pointer(id);
    p.posPx = p.downPosPx = posPx;
    p.held = true;
    p.pressed = true;
    // Pressing again in the frame of a release keeps the entry from being erased at the next
    // beginFrame().
    p.released = false;
}

void Input::pointerMove(int id, glm::vec2 posPx) {
    for (Pointer& p : m_pointers)
        if (p.id == id) p.posPx = posPx;
}

void Input::pointerUp(int id, glm::vec2 posPx) {
    for (Pointer& p : m_pointers) {
        // A release without a press is ignored. A tap within one frame leaves both pressed and
        // released set.
        if (p.id != id || !p.held) continue;
        p.posPx = posPx;
        p.held = false;
        p.released = true;
    }
}

void Input::setPadButton(PadButton b, bool down) { m_pad[idx(b)] = down; }
void Input::setPadAxis(PadAxis a, float value) { m_axes[idx(a)] = value; }

void Input::consumePointer(int id) {
    if (!isConsumed(id)) m_consumed.push_back(id);
}

bool Input::isConsumed(int id) const { return std::find(m_consumed.begin(), m_consumed.end(), id) != m_consumed.end(); }

} // namespace engine
