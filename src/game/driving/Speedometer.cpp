/*
 * Shows the speed of CarCC as a whole number. Both update and Format round the absolute value, and
 * their rounding must agree, or the change test would miss a new text.
 */
#include "game/driving/Speedometer.h"

#include <cmath>

#include "engine/ui/ui_text.h"
#include "game/driving/Manager_Driving.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora {

std::string Speedometer::Format(float speedKmh) {
    // NaN or infinity becomes 0, as lround gives no usable result for them; -42.4 reads 42.
    const float kmh = std::isfinite(speedKmh) ? std::abs(speedKmh) : 0.0f;
    return "<b>" + std::to_string(static_cast<int>(std::lround(kmh))) + "</b> km/h";
}

void Speedometer::update() {
    const Manager_Driving* driving = Manager_Driving::TryInstance();
    if (!Speed_Txt || !driving || !driving->CarCC) return;
    const float kmh = driving->CarCC->speedKmh();
    const int whole = std::isfinite(kmh) ? static_cast<int>(std::lround(std::abs(kmh))) : 0;
    if (whole == shownKmh) return; // the text is laid out again only when it changes
    shownKmh = whole;
    Speed_Txt->setText(Format(kmh));
}

} // namespace Velmora
