#pragma once
// Keeps a windowed loop from drawing faster than the display can show. When the swap waits
// for the display (vsync) nothing is added; when vsync was refused, or the driver accepts it
// and then ignores it (frames keep coming far faster than the refresh), it says how long to
// sleep so frames come at the refresh rate instead of spinning a core.
namespace engine {

class FramePacer {
  public:
    // Frames this far under the period in a row mean the swap is not waiting for the display.
    static constexpr int kFastFramesToPace = 30;

    FramePacer(int refreshHz, bool vsyncRequested);

    // Call right after a frame was presented, with a steady clock in seconds. Returns the
    // seconds to sleep before starting the next frame (0 when the display paces the loop).
    double afterPresent(double nowS);
    bool pacing() const { return m_pacing; }
    double periodS() const { return m_periodS; }

  private:
    double m_periodS;
    bool m_pacing;
    bool m_started = false;
    double m_lastS = 0.0;
    double m_nextS = 0.0;
    int m_fastFrames = 0;
};

} // namespace engine
