#pragma once
// Everything that makes one car drive differently from another: body, suspension, engine
// curve, gearbox, brakes, steering, aerodynamics and fuel. Three stock tunings ship with the
// game (entry, medium, sports); the figures are plain data so designers can tweak them.
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace kit {

struct TorquePoint {
    float rpm = 0.0f;
    float torqueNm = 0.0f;
};

struct CarTuning {
    std::string name = "car";
    float massKg = 1200.0f;
    glm::vec3 chassisHalfExtentsM{0.85f, 0.35f, 2.1f};
    // The box sits this far above the centre of mass: a low centre of mass keeps the car upright.
    float chassisRaiseM = 0.25f;

    float wheelRadiusM = 0.32f;
    float halfTrackM = 0.80f;
    float frontAxleZM = 1.30f;
    float rearAxleZM = -1.30f;
    float wheelConnectionYM = 0.0f; // relative to the centre of mass
    float suspensionRestM = 0.30f;
    float suspensionTravelM = 0.30f;
    float suspensionStiffness = 100.0f; // Bullet's per-unit-mass spring rate; stiff enough for loops
    float dampingCompression = 5.9f;    // about 0.6 of critical (critical = sqrt(stiffness))
    float dampingRelaxation = 7.9f;
    float frictionSlip = 1.6f;
    float rollInfluence = 0.1f;
    float antiRollStiffnessNPerM = 12000.0f;
    // Per wheel, in multiples of the car's weight: the bottom of a loop pulls 6 g and more.
    float suspensionForceLimitG = 6.0f;

    std::vector<TorquePoint> torqueCurve{{1000, 90}, {2500, 125}, {4000, 135}, {5500, 120}, {6500, 95}};
    float idleRpm = 900.0f;
    float launchRpm = 2500.0f; // clutch slip at standstill
    float redlineRpm = 6500.0f;
    std::vector<float> gearRatios{3.6f, 2.1f, 1.4f, 1.05f, 0.85f};
    float reverseRatio = 3.4f;
    float finalDrive = 4.1f;
    float drivetrainEfficiency = 0.9f;
    float shiftUpRpm = 6000.0f;
    float shiftDownRpm = 2600.0f;
    float shiftTimeS = 0.15f; // no drive while the clutch is open
    bool frontDrive = true;
    bool rearDrive = false;
    float topSpeedKmh = 162.0f; // governor
    float reverseTopSpeedKmh = 30.0f;

    float maxBrakeDecelMps2 = 8.5f;
    float brakeFrontShare = 0.6f;

    float steerLockLowDeg = 35.0f; // at a standstill
    float steerLockHighDeg = 7.0f; // at steerFadeKmh and above
    float steerFadeKmh = 140.0f;
    float steerRatePerS = 3.0f; // input units per second the wheels follow
    // Caps the lock so full steer never asks for more cornering than the tyres give: at
    // motorway speeds a few degrees would spin the car.
    float maxLateralAccelMps2 = 9.0f;
    float handbrakeRearGrip = 0.55f; // rear friction factor while the handbrake is pulled

    float dragCoefficient = 0.33f;
    float frontalAreaM2 = 2.1f;
    float rollingResistance = 0.012f;
    float airDensity = 1.225f;

    float fuelCapacityL = 40.0f;
    float fuelLitresPerKWh = 0.32f; // brake-specific consumption at full throttle
    float idleFuelLitresPerHour = 0.8f;

    static CarTuning entry();
    static CarTuning medium();
    static CarTuning sports();

    float wheelbaseM() const { return frontAxleZM - rearAxleZM; }
    float torqueAt(float rpm) const;
    // Wheel angle that full steer gives at this speed.
    float steerLockDegAt(float speedKmh) const;
};

} // namespace kit
