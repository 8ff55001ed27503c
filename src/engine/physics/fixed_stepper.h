#pragma once
// Turns variable frame times into whole fixed steps (1/60 s by default) with an accumulator.
// Catch-up is capped so a long stall does not spiral; alpha blends the last two physics poses.
namespace engine {

class FixedStepper {
public:
    explicit FixedStepper(float stepS = 1.0f / 60.0f, int maxStepsPerFrame = 5);

    // Returns how many fixed steps to run for this frame. timeScale 0 (paused) returns 0.
    int advance(float frameDtS, float timeScale = 1.0f);
    float alpha() const;
    float stepS() const { return m_stepS; }
    int maxStepsPerFrame() const { return m_maxSteps; }
    void reset();

private:
    float m_stepS;
    int m_maxSteps;
    double m_accumulatorS = 0.0;
};

} // namespace engine
