#pragma once
// A screen element that takes pointers: the topmost one under a press captures that
// pointer until it is released (buttons, joysticks, the steering wheel).
#include "engine/core/component.h"
#include "engine/core/input.h"

namespace engine {

class UiPointerTarget : public Component {
public:
    bool interactable = true;
    virtual void onPointerDown(const Pointer& p) { (void)p; }
    virtual void onPointerDrag(const Pointer& p) { (void)p; }
    // inside: the pointer was released over this element.
    virtual void onPointerUp(const Pointer& p, bool inside) {
        (void)p;
        (void)inside;
    }
};

} // namespace engine
