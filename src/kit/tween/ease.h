#pragma once
// The easing curves tweens pick from: progress 0..1 in, shaped progress out.
// Back and elastic curves overshoot 0..1 on purpose; every curve maps 0 to 0 and 1 to 1.
#include <string_view>

namespace kit {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// What a tween uses when it is not told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to 0..1 first.
float evaluateEase(Ease ease, float t);
std::string_view easeName(Ease ease);

} // namespace kit
