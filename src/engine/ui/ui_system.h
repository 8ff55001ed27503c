#pragma once
// Lays out every active canvas, turns it into draw commands, and routes pointers to
// the topmost element under them. Elements draw in hierarchy order, children over
// parents; canvases by sort order.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Engine;
class GameObject;
class UiButton;
class UiPointerTarget;

class UiSystem {
public:
    explicit UiSystem(Engine& engine) : m_engine(engine) {}

    void buildDrawList(UiDrawList& out) const;
    // Routes this frame's pointers; consumes the ones that hit the UI.
    void dispatchPointers();
    // Topmost element under a window-pixel point that takes or blocks pointers.
    GameObject* hitTest(glm::vec2 posPx) const;
    // Window-pixel rectangle of an element.
    static UiBox screenBox(const UiRect& rect);
    // Keyboard and gamepad reach the buttons too: Tab or the d-pad moves a visible focus
    // through the buttons of the topmost screen that has any, Enter or pad A presses it.
    // A pointer press hides the focus again.
    void navigate();
    UiButton* focused() const;
    // Puts the visible focus on a button (a screen's suggested answer), as the keys would;
    // null hides it.
    void setFocus(UiButton* button);
    // Presses the cancel button of the topmost screen that has one; false when none is shown.
    bool clickCancel();

private:
    struct Element {
        GameObject* object;
        UiBox boxPx;
    };
    std::vector<Element> collect() const;
    void collectFrom(GameObject& go, const UiBox& parentRef, float alpha, std::vector<Element>& out) const;

    Engine& m_engine;
    struct Capture {
        int pointerId;
        Ref<UiPointerTarget> target;
    };
    std::vector<Capture> m_captures;
    Ref<UiButton> m_focus;
    bool m_focusVisible = false;
};

} // namespace engine
