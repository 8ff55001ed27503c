/*
 * Turns linear progress into shaped progress and gives the curves printable names. evaluateEase
 * clamps its input, answers both end points itself and then picks one formula by enum value. The
 * in-out forms of the power, circle, back and bounce curves are assembled by inOut from an in
 * curve, and the bounces rest on outBounce. Nothing is kept between calls.
 */
#include "kit/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kit {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
// inOut halves the curve it is given, and would halve the back curve's dip with it. The larger
// factor, about 2.595, makes up for that, so both forms dip by about 0.1.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2.0f * kPi / 3.0f;
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

// Four parabolas of equal steepness that meet at 1, which works because n is d squared. At t = 2/d
// the second piece gives 0.25 + 0.75 = 1, and the third starts from 0.0625 + 0.9375 = 1.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In-out built from an in curve: first half speeds up, second half mirrors it.
template <class F> float inOut(F in, float t) {
    // The halves join at 0.5 provided in(1) is 1. With a square, t = 0.25 gives 0.125 and t = 0.75
    // gives 0.875.
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

} // namespace

float evaluateEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The end points are exact for every curve, whatever the rounding of the formulas.
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    // The inner lambda copies n because it outlives the call that made it.
    auto power = [](int n) { return [n](float x) { return std::pow(x, static_cast<float>(n)); }; };
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
        return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1.0f) * 0.5f;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
        return inOut(power(2), t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
        return inOut(power(3), t);
    case Ease::InQuart:
        return std::pow(t, 4.0f);
    case Ease::OutQuart:
        return 1.0f - std::pow(1.0f - t, 4.0f);
    case Ease::InOutQuart:
        return inOut(power(4), t);
    case Ease::InQuint:
        return std::pow(t, 5.0f);
    case Ease::OutQuint:
        return 1.0f - std::pow(1.0f - t, 5.0f);
    case Ease::InOutQuint:
        return inOut(power(5), t);
    case Ease::InExpo:
        // At t = 0 this formula gives 2^-10, about 0.001; the early return is what starts the
        // curve at 0.
        return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
        return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f
                        : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
    case Ease::InCirc:
        // The clamp keeps the root's argument from going negative here and in the other circle
        // curves.
        return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
        return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
        return inOut([](float x) { return 1.0f - std::sqrt(1.0f - x * x); }, t);
    case Ease::InBack:
        return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
        return inOut([](float x) { return (kBackInOut + 1.0f) * x * x * x - kBackInOut * x * x; }, t);
    case Ease::InElastic:
        // The 10.75 offset puts the sine at -1 when t is 1, so the swing ends on 1.
        return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElastic);
    case Ease::OutElastic:
        return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElastic) + 1.0f;
    case Ease::InOutElastic:
        // Both branches give 0.5 at the middle, where the power is 1 and the sine is -1.
        return t < 0.5f
                   ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * kElasticInOut)) *
                         0.5f
                   : std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * kElasticInOut) *
                             0.5f +
                         1.0f;
    case Ease::InBounce:
        return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce:
        return outBounce(t);
    case Ease::InOutBounce:
        return inOut([](float x) { return 1.0f - outBounce(1.0f - x); }, t);
    }
    // Reached for a value outside the enum, which then behaves as Linear.
    return t;
}

std::string_view easeName(Ease ease) {
    static constexpr std::string_view kNames[] = {
        "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
        "InBounce",  "OutBounce",  "InOutBounce",
    };
    // The names are matched by position, so they must keep the enum's order. A negative value
    // turns into a huge index and fails the same range check.
    const auto i = static_cast<std::size_t>(ease);
    return i < std::size(kNames) ? kNames[i] : "Unknown";
}

} // namespace kit
