#pragma once
// Raw input of one frame, as the backend (or a test script) delivered it. Game code
// does not read this directly; the touch-control kit turns it into controls.
#include <array>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

enum class Key {
    W, A, S, D, Q, E, R, F, Up, Down, Left, Right, Space, Enter, Escape, LeftShift, Tab, P, M, F1, F2,
    Count
};
enum class PadButton { A, B, X, Y, Start, Back, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, Count };
enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

struct Pointer {
    int id = 0;            // mouse is 0; touches use their finger id + 1
    glm::vec2 posPx{0.0f}; // window pixels, origin top-left
    glm::vec2 downPosPx{0.0f};
    bool held = false;
    bool pressed = false;  // went down this frame
    bool released = false; // went up this frame
};

class Input {
public:
    // Called by the engine at the start of each frame, before the backend feeds events.
    void beginFrame();

    // Feeding side (backend, input scripts, tests).
    void setKey(Key key, bool down);
    void pointerDown(int id, glm::vec2 posPx);
    void pointerMove(int id, glm::vec2 posPx);
    void pointerUp(int id, glm::vec2 posPx);
    void setPadButton(PadButton b, bool down);
    void setPadAxis(PadAxis a, float value); // sticks -1..1 (y down positive, as gamepads report it), triggers 0..1
    void setPadConnected(bool connected) { m_padConnected = connected; }
    void setQuitRequested() { m_quit = true; }
    // Mouse wheel or touchpad scroll: notches this frame, positive away from the player (up).
    void addWheel(float notches) { m_wheel += notches; }

    // Reading side.
    bool keyHeld(Key k) const { return m_keys[idx(k)]; }
    bool keyPressed(Key k) const { return m_keys[idx(k)] && !m_prevKeys[idx(k)]; }
    bool keyReleased(Key k) const { return !m_keys[idx(k)] && m_prevKeys[idx(k)]; }
    bool padHeld(PadButton b) const { return m_pad[idx(b)]; }
    bool padPressed(PadButton b) const { return m_pad[idx(b)] && !m_prevPad[idx(b)]; }
    float padAxis(PadAxis a) const { return m_axes[static_cast<int>(a)]; }
    bool padConnected() const { return m_padConnected; }
    const std::vector<Pointer>& pointers() const { return m_pointers; }
    bool quitRequested() const { return m_quit; }
    float wheelDelta() const { return m_wheel; }

    // Pointer presses already taken by a UI element this frame (so the world does not also get them).
    void consumePointer(int id);
    bool isConsumed(int id) const;

private:
    template <class E> static int idx(E e) { return static_cast<int>(e); }
    Pointer& pointer(int id);

    std::array<bool, static_cast<int>(Key::Count)> m_keys{};
    std::array<bool, static_cast<int>(Key::Count)> m_prevKeys{};
    std::array<bool, static_cast<int>(PadButton::Count)> m_pad{};
    std::array<bool, static_cast<int>(PadButton::Count)> m_prevPad{};
    std::array<float, static_cast<int>(PadAxis::Count)> m_axes{};
    std::vector<Pointer> m_pointers;
    std::vector<int> m_consumed;
    bool m_padConnected = false;
    bool m_quit = false;
    float m_wheel = 0.0f;
};

} // namespace engine
