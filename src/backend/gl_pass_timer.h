#pragma once
// Where a drawn frame's time goes, pass by pass (for benchmarks, never in play): each mark
// waits until GL has finished everything sent so far (software GL draws on its own threads)
// and charges the time since the previous mark to the pass that just ended, along with the
// samples that passed the depth test in it (overdraw). The waits stall the pipeline, so the
// sum is a little above an untimed frame.
#include <array>
#include <chrono>

#include "backend/gl_api.h"

namespace backend {

class GlPassTimer {
  public:
    enum Pass { Prepare, Shadow, Opaque, Sky, SeeThrough, Ui, Resolve, Present, Count };
    static const char* name(Pass pass);

    // Sample counting needs desktop GL (GLES only answers "any sample passed").
    GlPassTimer(const GlApi& gl, bool countSamples);
    ~GlPassTimer();
    GlPassTimer(const GlPassTimer&) = delete;
    GlPassTimer& operator=(const GlPassTimer&) = delete;

    void beginFrame();
    void mark(Pass finished);

    // Of the last frame; a pass that did not run this frame reads 0.
    const std::array<double, Count>& milliseconds() const { return m_ms; }
    const std::array<double, Count>& samples() const { return m_samples; }

  private:
    void startQuery();
    double stopQuery();

    const GlApi& m_gl;
    GLuint m_query = 0;
    bool m_queryRunning = false;
    std::chrono::steady_clock::time_point m_last;
    std::array<double, Count> m_ms{};
    std::array<double, Count> m_samples{};
};

} // namespace backend
