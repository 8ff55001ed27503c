#pragma once
// The five speed lessons: above 50, 100, 150, 200 and 250 km/h in a booked lesson, one
// lesson per frame in that order. Gone once all five are done.
#include <array>

#include "engine/core/component.h"

namespace Velmora {

class Controller_Lesson_SpeedChecker : public engine::Component {
public:
    static constexpr std::array<float, 5> kLimitsKmh{50.0f, 100.0f, 150.0f, 200.0f, 250.0f};
    static constexpr std::array<const char*, 5> kLessonIds{"005", "006", "007", "008", "009"};

    // One test at this speed: completes at most the first open lesson, strictly above its limit.
    void SpeedCheck(float speedKmh);
    bool IsCleared(int i) const { return cleared[static_cast<std::size_t>(i)]; }

    void start() override;
    void update() override;

private:
    bool AllCleared() const;
    // is50CLR .. is250CLR
    std::array<bool, 5> cleared{};
};

} // namespace Velmora
