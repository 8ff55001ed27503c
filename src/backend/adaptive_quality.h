#pragma once
// Keeps drawn frames within the display's budget without touching the player's saved
// quality level: when frames stay slow for a couple of seconds it lowers the frame's cost one
// step (anti-aliasing first, then the 3D part's resolution, then shadows), and when they stay
// quick it raises it again, never above what the player's level asks for. Behind a vsync that
// hides how much room there is, it tries a step up now and then, and waits longer after each
// try that turned out too slow.
#include <vector>

#include "backend/gl_renderer.h"

namespace backend {

class AdaptiveQuality {
  public:
    static constexpr double kSlowAfterS = 2.0;  // over budget this long: a step down
    static constexpr double kQuickAfterS = 4.0; // well under budget this long: a step up
    static constexpr double kFirstProbeS = 10.0;

    explicit AdaptiveQuality(double budgetS);

    // The player's level: its cost is the top step. Starts there again.
    void setCeiling(const FrameCost& ceiling);
    // One frame's work (logic, drawing, presenting; not a pacing sleep). True when cost() changed.
    bool frameDone(double workS);
    // Forgets the recent frames and ignores the next second: loading a scene (shaders, uploads,
    // sounds) says nothing about how the scene itself draws.
    void settle();
    const FrameCost& cost() const { return m_steps[m_step]; }
    int step() const { return static_cast<int>(m_step); } // 0 is the player's level

  private:
    double m_budgetS;
    std::vector<FrameCost> m_steps;
    std::size_t m_step = 0;
    double m_averageS = 0.0;
    double m_slowS = 0.0, m_quickS = 0.0, m_sinceChangeS = 0.0;
    double m_probeAfterS = kFirstProbeS;
    bool m_probing = false;
    double m_ignoreS = 0.0;
};

} // namespace backend
