#pragma once
// Seeded random numbers; one generator per engine so runs can be replayed.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 20261222) : m_gen(seed) {}
    void seed(std::uint64_t s) { m_gen.seed(s); }
    // Uniform in [lo, hiExclusive); lo when the range is empty.
    int range(int lo, int hiExclusive) {
        if (hiExclusive <= lo) return lo;
        return std::uniform_int_distribution<int>(lo, hiExclusive - 1)(m_gen);
    }
    float range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_gen); }
    float value01() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 m_gen;
};

} // namespace engine
