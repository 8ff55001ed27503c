#pragma once
// Brings a rigid character model to life without skeletal animation: a slow breathing bob
// when standing, and a bounce with a little sway while its parent moves (faster when running).
// Put it on the model object under the moving body; it only changes the model's local pose.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace kit {

class FigureMotion : public engine::Component {
public:
    float idleBobM = 0.012f;
    float idleRateHz = 0.45f;
    float stepBobM = 0.06f;
    float stepSwayDeg = 4.0f;
    float strideM = 1.1f; // distance covered per step cycle

    struct Pose {
        float liftM = 0.0f;   // up from the rest position
        float swayDeg = 0.0f; // roll about the facing direction
    };
    // The pose for the breathing and step phases (radians) and a movement blend 0..1.
    static Pose poseFor(float idlePhase, float stepPhase, float moving, const FigureMotion& m);

    void start() override;
    void lateUpdate() override;

private:
    glm::vec3 m_basePosition{0.0f};
    glm::vec3 m_lastParentWS{0.0f};
    float m_idlePhase = 0.0f;
    float m_stepPhase = 0.0f;
    float m_moving = 0.0f;
    bool m_started = false;
};

} // namespace kit
