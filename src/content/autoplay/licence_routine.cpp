/*
 * Walks through four stages, one step per frame: leave the car, open the pause screen, stop the
 * lesson, accept the licence. A stage sends a key or a tap, then waits for the game's own state to
 * change before it moves on, so a lost press is not mistaken for progress. m_frames restarts with
 * each stage and times its presses and limits, while m_totalFrames limits the whole run. Taps are
 * just queued in step; the press and the lift reach the input over the next two beforeTick calls.
 */
#include "content/autoplay/licence_routine.h"

#include "engine/core/scene.h"
#include "game/driving/Manager_Driving.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Manager_Mission.h"

namespace Velmora::content::autoplay {

namespace {

// A manager that does not exist counts as not done.
bool licenceDone() {
    const Manager_Lesson* lessons = Manager_Lesson::TryInstance();
    const Manager_Mission* missions = Manager_Mission::TryInstance();
    return lessons && lessons->LicenseLevel >= 1 && missions && missions->CheckDoneMission("0015");
}

} // namespace

bool LicenceRoutine::doneBefore(engine::Engine&) const { return licenceDone(); }

void LicenceRoutine::begin(engine::Engine&) {
    m_stage = Stage::GetOut;
    m_frames = m_totalFrames = 0;
    m_elapsedS = 0.0f;
    m_sawLicence = false;
}

RoutineStatus LicenceRoutine::fail(std::string why) {
    m_note = std::move(why);
    return RoutineStatus::Failed;
}

// The stage entered here first runs on the next step, where m_frames is 1.
void LicenceRoutine::next(Stage s) {
    m_stage = s;
    m_frames = 0;
}

RoutineStatus LicenceRoutine::step(engine::Engine& engine, float dtS) {
    m_elapsedS += dtS;
    ++m_frames;
    // 3600 steps, a minute at 60 steps a second, counted across the stages.
    if (++m_totalFrames > 60 * 60) return fail("the licence did not come within a minute");
    Scene_Game* game = Scene_Game::TryInstance();
    Manager_Lesson* lessons = Manager_Lesson::TryInstance();
    if (!game || !lessons) return fail("not in the game scene");
    engine::Input& input = engine.input();
    switch (m_stage) {
    case Stage::GetOut: {
        const Manager_Driving* driving = Manager_Driving::TryInstance();
        if (driving && driving->isDriving) {
            // E is down on frames 1, 21, 41 and so on, and up in between, so each try is a new
            // press.
            input.setKey(engine::Key::E, m_frames % 20 == 1);
            break;
        }
        input.setKey(engine::Key::E, false);
        if (!lessons->CheckDoneLessonAll())
            return fail("lessons are left: " + std::to_string(lessons->CalcDoneLesson(false)) + " of " +
                        std::to_string(lessons->LessonList.size()) + " done");
        next(Stage::OpenPause);
        break;
    }
    case Stage::OpenPause:
        // Held for frame 10 alone; the screen is looked for from frame 13 and given up after frame
        // 120.
        input.setKey(engine::Key::Escape, m_frames == 10);
        if (m_frames > 12 && game->UI_Pause && game->UI_Pause->activeInHierarchy()) next(Stage::StopLesson);
        else if (m_frames > 120) return fail("the pause screen did not open");
        break;
    case Stage::StopLesson:
        // A tap on "Stop lesson"; every lesson is done, so the result screen is the licence.
        if (lessons->LicenseLevel >= 1) next(Stage::TakeLicence);
        else if (m_frames % 60 == 30) m_tap.tap(game->Btn_Abort);
        else if (m_frames > 300) return fail("stopping the lesson gave no licence");
        break;
    case Stage::TakeLicence:
        // Both are needed: m_sawLicence is set when a tap on OK starts, so a mission marked
        // without that screen does not clear the routine.
        if (licenceDone() && m_sawLicence) {
            m_clearedAfterS = m_elapsedS;
            m_note = "licence level " + std::to_string(lessons->LicenseLevel) + ", licence screen shown, mission 0015 done";
            return RoutineStatus::Cleared;
        }
        if (m_frames % 60 == 40 && m_tap.tap(engine.activeScene()->find("Btn_PL_OK"))) m_sawLicence = true;
        if (m_frames > 600) return fail("mission 0015 was not marked after the licence screen closed");
        break;
    }
    return RoutineStatus::Running;
}

void LicenceRoutine::end(engine::Engine& engine) {
    // A failure can come on a frame that holds a key, so both are let go here.
    engine.input().setKey(engine::Key::E, false);
    engine.input().setKey(engine::Key::Escape, false);
}

} // namespace Velmora::content::autoplay
