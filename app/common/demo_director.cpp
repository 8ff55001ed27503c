#include "demo_director.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/driving/Manager_Driving.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora::app {

namespace {

constexpr const char* kDemoCar = "Car_Pink";

std::string describeDrive(const kit::VehicleController& car, glm::vec3 startWS) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.0f km/h, %.0f m from the bay, fuel %.2f l", car.speedKmh(),
                  glm::distance(car.transform().position(), startWS), car.fuel());
    return buf;
}

} // namespace

void DemoDirector::step(engine::Engine& engine) {
    if (m_stage == Stage::Done) return;
    if (engine.activeSceneName() != "Scene_Game") {
        m_frames = 0;
        return;
    }
    ++m_frames;
    Manager_Driving* driving = Manager_Driving::TryInstance();
    if (!driving) return;
    engine::Input& input = engine.input();
    switch (m_stage) {
    case Stage::WaitForSchool:
        if (m_frames >= 60) m_stage = Stage::Board;
        break;
    case Stage::Board:
        engine::Log::info(std::string("Demo: boarding ") + kDemoCar);
        driving->GetOnCar(kDemoCar);
        if (!driving->isDriving || !driving->CarCC) {
            engine::Log::error("Demo: could not board the car; the demo stops here");
            m_stage = Stage::Done;
            break;
        }
        m_startWS = driving->CarCC->transform().position();
        input.setKey(engine::Key::W, true);
        m_frames = 0;
        m_stage = Stage::Drive;
        break;
    case Stage::Drive:
        if (m_frames % 60 == 0) engine::Log::info("Demo: driving, " + describeDrive(*driving->CarCC, m_startWS));
        if (m_frames >= 240) {
            input.setKey(engine::Key::W, false);
            input.setKey(engine::Key::S, true);
            m_frames = 0;
            m_stage = Stage::Brake;
        }
        break;
    case Stage::Brake:
        if (driving->CarCC->speedKmh() < 1.0f || m_frames > 300) {
            input.setKey(engine::Key::S, false);
            engine::Log::info("Demo: stopped, " + describeDrive(*driving->CarCC, m_startWS));
            m_frames = 0;
            m_stage = Stage::GetOut;
        }
        break;
    case Stage::GetOut:
        if (m_frames < 20) break;
        driving->GetOffCar();
        engine::Log::info("Demo: got out; the car and the player are saved where they stand");
        m_stage = Stage::Done;
        break;
    case Stage::Done: break;
    }
}

} // namespace Velmora::app
