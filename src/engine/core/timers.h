#pragma once
// Timed waits owned by components: "after N seconds, continue". A wait is dropped
// when its owner is destroyed, so a callback never runs on a dead component.
#include <functional>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class Component;

class Timers {
public:
    void add(Component& owner, float delayS, std::function<void()> fn, bool unscaled);
    // Advances every wait; runs the due ones in the order they were added.
    void tick(float scaledDtS, float unscaledDtS);
    std::size_t pending() const { return m_waits.size(); }
    void clear() { m_waits.clear(); }

private:
    struct Wait {
        Ref<Component> owner;
        float remainingS;
        bool unscaled;
        std::function<void()> fn;
    };
    std::vector<Wait> m_waits;
};

} // namespace engine
