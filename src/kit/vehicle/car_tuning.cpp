/*
 * Answers two questions the drive step asks, torque at an engine speed and steering lock at a road
 * speed, and builds three ready-made tunings. Both lookups only read the tuning. Each preset
 * starts from the defaults and overrides some fields, so changing a default also changes every
 * preset that does not set it.
 */
#include "kit/vehicle/car_tuning.h"

#include <algorithm>
#include <cmath>

namespace kit {

// Expects the curve sorted by rising rpm. Below the first point the torque stays flat, and above
// the redline it is zero, so upshifts must come before it.
float CarTuning::torqueAt(float rpm) const {
    if (torqueCurve.empty() || rpm > redlineRpm) return 0.0f;
    if (rpm <= torqueCurve.front().rpm) return torqueCurve.front().torqueNm;
    for (std::size_t i = 1; i < torqueCurve.size(); ++i) {
        const TorquePoint& a = torqueCurve[i - 1];
        const TorquePoint& b = torqueCurve[i];
        if (rpm <= b.rpm) {
            // The earlier checks leave rpm above a.rpm, so the divisor is positive. With {1000,
            // 160} and {2500, 230}, 1750 rpm is halfway and gives 195 Nm.
            const float t = (rpm - a.rpm) / (b.rpm - a.rpm);
            return a.torqueNm + t * (b.torqueNm - a.torqueNm);
        }
    }
    return torqueCurve.back().torqueNm;
}

float CarTuning::steerLockDegAt(float speedKmh) const {
    const float v = std::fabs(speedKmh);
    // The fade length is held to at least 1, so zero cannot divide. Fading from 33 to 4 degrees
    // over 180 km/h leaves 18.5 at 90.
    const float t = std::clamp(v / std::max(1.0f, steerFadeKmh), 0.0f, 1.0f);
    float lockDeg = steerLockLowDeg + t * (steerLockHighDeg - steerLockLowDeg);
    const float vMps = v / 3.6f;
    // At walking pace grip sets no useful limit and the division would blow up. At 25 m/s, a limit
    // of 8 m/s^2 and a 2.7 m wheelbase allow only about 2 degrees.
    if (vMps > 1.0f && maxLateralAccelMps2 > 0.0f) {
        // Kinematic bicycle: lateral acceleration = v^2 * tan(angle) / wheelbase.
        const float gripDeg = glm::degrees(std::atan(maxLateralAccelMps2 * wheelbaseM() / (vMps * vMps)));
        lockDeg = std::min(lockDeg, gripDeg);
    }
    return lockDeg;
}

CarTuning CarTuning::entry() {
    CarTuning t; // the defaults are the entry car: small, front-driven, about 70 kW
    t.name = "entry";
    t.massKg = 1150.0f;
    return t;
}

CarTuning CarTuning::medium() {
    CarTuning t;
    t.name = "medium";
    t.massKg = 1400.0f;
    t.chassisHalfExtentsM = {0.9f, 0.36f, 2.25f};
    t.wheelRadiusM = 0.33f;
    t.halfTrackM = 0.82f;
    t.frontAxleZM = 1.4f;
    t.rearAxleZM = -1.35f;
    t.torqueCurve = {{1000, 160}, {2500, 230}, {4000, 250}, {5500, 235}, {6800, 190}};
    t.redlineRpm = 6800.0f;
    t.shiftUpRpm = 6300.0f;
    t.shiftDownRpm = 2800.0f;
    // Ratios and shift points must fit together: an upshift from first at 6300 lands at 6300 * 2.1
    // / 3.5 = 3780 rpm, above the downshift point of 2800.
    t.gearRatios = {3.5f, 2.1f, 1.45f, 1.1f, 0.88f, 0.72f};
    t.finalDrive = 3.7f;
    t.frontDrive = false;
    t.rearDrive = true;
    t.topSpeedKmh = 202.0f;
    t.suspensionStiffness = 110.0f;
    t.dampingCompression = 6.2f;
    t.dampingRelaxation = 8.3f;
    t.frictionSlip = 1.7f;
    t.steerLockHighDeg = 6.0f;
    t.steerFadeKmh = 150.0f;
    t.dragCoefficient = 0.31f;
    t.frontalAreaM2 = 2.15f;
    t.fuelCapacityL = 55.0f;
    return t;
}

CarTuning CarTuning::sports() {
    CarTuning t;
    t.name = "sports";
    t.massKg = 1450.0f;
    t.chassisHalfExtentsM = {0.95f, 0.3f, 2.25f};
    t.chassisRaiseM = 0.2f;
    t.wheelRadiusM = 0.34f;
    t.halfTrackM = 0.86f;
    t.frontAxleZM = 1.4f;
    t.rearAxleZM = -1.3f;
    t.suspensionStiffness = 130.0f;
    t.dampingCompression = 6.8f;
    t.dampingRelaxation = 9.1f;
    t.torqueCurve = {{1000, 300}, {3000, 450}, {5000, 500}, {6500, 470}, {7800, 400}};
    t.launchRpm = 3500.0f;
    t.redlineRpm = 7800.0f;
    t.shiftUpRpm = 7400.0f;
    t.shiftDownRpm = 3500.0f;
    t.gearRatios = {3.1f, 2.1f, 1.6f, 1.25f, 1.0f, 0.82f};
    t.finalDrive = 3.4f;
    t.frontDrive = false;
    t.rearDrive = true;
    t.topSpeedKmh = 290.0f;
    t.frictionSlip = 2.0f;
    t.maxBrakeDecelMps2 = 9.5f;
    t.steerLockLowDeg = 33.0f;
    t.steerLockHighDeg = 4.0f;
    t.steerFadeKmh = 180.0f;
    t.antiRollStiffnessNPerM = 18000.0f;
    t.dragCoefficient = 0.32f;
    t.frontalAreaM2 = 1.95f;
    t.fuelCapacityL = 65.0f;
    t.fuelLitresPerKWh = 0.34f;
    return t;
}

} // namespace kit
