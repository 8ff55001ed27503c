/*
 * Each update sizes and colours the bar from the driven car's fuel share.
 */
#include "game/driving/FuelGauge.h"

#include <algorithm>

#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "game/driving/Manager_Driving.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora {

void FuelGauge::update() {
    const Manager_Driving* driving = Manager_Driving::TryInstance();
    // A capacity of 0 is skipped too, because the share below divides by it.
    if (!Bar || !driving || !driving->CarCC || driving->CarCC->fuelCapacity() <= 0.0f) return;
    const float share = std::clamp(driving->CarCC->fuel() / driving->CarCC->fuelCapacity(), 0.0f, 1.0f);
    // With 15 of 60 left the share is 0.25: a fullWidth of 200 gives 50, in amber.
    Bar->sizeDelta.x = fullWidth * share;
    if (BarImage)
        BarImage->color = share > 0.3f ? glm::vec4(0.22f, 0.72f, 0.40f, 1.0f)
                          : share > 0.1f ? glm::vec4(0.98f, 0.68f, 0.15f, 1.0f)
                                         : glm::vec4(0.90f, 0.25f, 0.20f, 1.0f);
}

} // namespace Velmora
