/*
 * Plays the school day as a state machine: each call to step runs one case of the stage switch. A
 * stage looks at the objects and screens the last frame left, gives input through the tap, walk or
 * pad helpers or the course routine, and moves on through enter when the game shows the result.
 * The School stage notes the medals and lessons at the start, which the progress lines and the
 * summary build on later. Time limits bound the stages, and a failure records its reason and jumps
 * to Done, after which step does nothing.
 */
#include "demo_director.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_button.h"
#include "game/core/ProgressTable.h"
#include "game/core/SaveData.h"
#include "game/driving/Controller_UI_ControlChoice.h"
#include "game/driving/Controller_UI_Reception.h"
#include "game/driving/Manager_Driving.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Controller_Player.h"
#include "game/world/Manager_Mission.h"
#include "kit/controls/touch_controls.h"
#include "kit/rig/player_rig.h"
#include "kit/vehicle/vehicle_controller.h"

namespace Velmora::app {

namespace {

namespace fs = std::filesystem;

// Longest a step may take (real seconds) before the day is given up.
constexpr float kStepTimeoutS = 40.0f;
// The drive to the course, the course and the way back: the routine has its own limits too.
constexpr float kDriveTimeoutS = 240.0f;
constexpr float kReportEveryS = 3.0f;

// In front of entrance A, through it, then into the reception desk's trigger just inside.
constexpr float kBeforeDoorM = 2.5f, kPastDoorM = 1.2f;

// The course the day drives: the curves, in the entry class the demo books, from the lesson
// car park and back to the main road south of the school.
constexpr const char* kDemoCourse = "014";

// Takes up to three numbers, all doubles, so fmt may hold floating-point conversions only; a %d or
// %s would be undefined behaviour. Unused numbers are ignored, and text beyond 159 characters is
// cut off.
std::string format(const char* fmt, double a, double b = 0.0, double c = 0.0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

// The School stage turns an empty result into -1, which reportProgress and summary read as "start
// not known".
std::optional<int> medals() {
    return SaveData::Load(SaveKeys::medal);
}

int lessonsDone() {
    const Manager_Lesson* lessons = Manager_Lesson::TryInstance();
    return lessons ? lessons->CalcDoneLesson(false) : 0;
}

// The second number of a 2D point is the world's z, not its height: (3, 7) at height 0.5 becomes
// (3, 0.5, 7).
std::vector<glm::vec3> atHeight(const std::vector<glm::vec2>& points, float y) {
    std::vector<glm::vec3> out;
    for (glm::vec2 p : points) out.push_back({p.x, y, p.y});
    return out;
}

} // namespace

DemoDirector::DemoDirector() = default;

void DemoDirector::say(const std::string& line) const { engine::Log::info("Demo: " + line); }

// Stage changes go through here because the waits and limits count from the stage's start; setting
// m_stage alone would carry over the old time and the old m_acted.
void DemoDirector::enter(Stage stage) {
    m_stage = stage;
    m_stageS = 0.0f;
    m_acted = false;
}

// Returns nothing, so a void caller can end with "return fail(...)". A helper that fails only
// returns to its caller, which has to compare m_stage before it goes on.
void DemoDirector::fail(const std::string& why) {
    say("could not go on: " + why);
    m_failed = true;
    m_failure = why;
    enter(Stage::Done);
}

std::string DemoDirector::where(const engine::Engine&) const {
    const Scene_Game* game = Scene_Game::TryInstance();
    if (!game || !game->Player) return "?";
    const glm::vec3 p = game->Player->transform().position();
    return format("(%.1f, %.1f)", p.x, p.z);
}

// Null when no lesson car is set or its number lies outside Cars, so callers must test the result.
engine::GameObject* DemoDirector::lessonCar() const {
    const Manager_Driving* driving = Manager_Driving::TryInstance();
    if (!driving || driving->LessonCarNum < 0 || driving->LessonCarNum >= static_cast<int>(driving->Cars.size()))
        return nullptr;
    return driving->Cars[static_cast<std::size_t>(driving->LessonCarNum)];
}

// Returns true for as long as the ad is shown, even in a frame where the tap did not go out, so
// that step holds the stage back until the screen is free.
bool DemoDirector::closeAnyAd(engine::Engine& engine) {
    if (!m_taps.shown(engine, "HouseAds_Close")) return false;
    if (m_taps.tap(engine, "HouseAds_Close")) say("an ad is shown; closing it");
    return true;
}

// Works like closeAnyAd: true while the choice is up, whether or not a tile could be tapped in
// this frame.
bool DemoDirector::answerControlChoice(engine::Engine& engine) {
    const Controller_UI_ControlChoice* choice = Controller_UI_ControlChoice::TryInstance();
    if (!choice || !choice->IsShown()) return false;
    const engine::GameObject* tile = choice->OfferedTile();
    if (tile && m_taps.tap(engine, tile->name()))
        say("the first start asks which driving controls to use; tapping the one it offers (" + tile->name() + ")");
    return true;
}

// Steers one frame along the path set in m_walk. It can end the day itself, so both walking stages
// check that they are still current after calling it.
void DemoDirector::walkStep(engine::Engine& engine) {
    const Scene_Game* game = Scene_Game::TryInstance();
    auto* controls = engine.system<kit::TouchControls>();
    auto* rig = game && game->Player ? game->Player->getComponent<kit::PlayerRig>() : nullptr;
    if (!rig || !controls) return fail("the player is not in the school");
    const glm::vec2 stick = m_walk.update(*rig, engine.time().unscaledDeltaTime());
    kit::WalkPilot::holdPadStick(engine.input(), stick, controls->padDeadZone);
}

// Needs the routine that Board made and began. Runs it for one frame, reports now and then, and on
// its end either fails the day or goes on to Stop.
void DemoDirector::driveStep(engine::Engine& engine) {
    Manager_Driving* driving = Manager_Driving::TryInstance();
    if (!driving || !driving->isDriving || !driving->CarCC || !driving->CarCC->car()) return fail("the car is gone");
    const float dt = engine.time().unscaledDeltaTime();
    const content::autoplay::RoutineStatus status = m_course->step(engine, dt);
    const float fromBay = glm::distance(driving->CarCC->transform().position(), m_bayWS);
    if ((m_reportS += dt) >= kReportEveryS) {
        m_reportS = 0.0f;
        say(format("driving, %.0f km/h, %.0f m from the bay", driving->CarCC->speedKmh(), fromBay));
    }
    if (status == content::autoplay::RoutineStatus::Running) return;
    // Ended before the outcome is looked at, so a failed course is closed just like a cleared one.
    m_course->end(engine);
    if (status == content::autoplay::RoutineStatus::Failed) return fail("the curves course: " + m_course->note());
    say(format("the curves course is cleared (%.1f s from the car park); back on the main road, braking",
               m_course->clearedAfterS()));
    enter(Stage::Stop);
}

void DemoDirector::reportProgress() {
    auto look = [this](const kit::StringGrid& table, const char* what) {
        for (const auto& row : table) {
            // Rows too short to hold an English name are skipped along with those not done yet.
            if (row.size() <= ProgressTable::NameEn || row[ProgressTable::Done] == ProgressTable::kNotDone) continue;
            // The insert must come before the medals test: while the start is unknown, finished
            // rows are still remembered, only silently. A lesson 001 passed on an earlier day is
            // stored as "lesson 001" and not announced later, while one passed today is new to the
            // set and said once. The prefix keeps lesson and mission IDs apart.
            if (!m_doneSeen.insert(std::string(what) + " " + row[ProgressTable::ID]).second || m_medalsAtStart < 0)
                continue;
            say(std::string(what) + " " + (std::string(what) == "lesson" ? "passed" : "done") + ": \"" +
                row[ProgressTable::NameEn] + "\" (+" + row[ProgressTable::Reward] + " medals)");
        }
    };
    // Before the school is reached this only learns what was done in earlier days.
    if (const Manager_Lesson* lessons = Manager_Lesson::TryInstance()) look(lessons->LessonList, "lesson");
    if (const Manager_Mission* missions = Manager_Mission::TryInstance()) look(missions->MissionList, "mission");
}

void DemoDirector::step(engine::Engine& engine) {
    if (m_stage == Stage::Done) return;
    m_taps.step(engine.input());
    const float dt = engine.time().unscaledDeltaTime();
    // Grows before the ad and control-choice checks below, so time spent behind those screens
    // counts towards the stage's limit too.
    m_stageS += dt;
    const std::string scene = engine.activeSceneName();
    const float limitS = m_stage == Stage::Drive ? kDriveTimeoutS : kStepTimeoutS;
    if (m_stageS > limitS) return fail("a step took longer than " + format("%.0f s", limitS));
    if (scene == "Scene_Game") {
        reportProgress();
        // Nothing of the stage runs while one of these covers the screen; its taps would be meant
        // for what lies beneath.
        if (closeAnyAd(engine) || answerControlChoice(engine)) return;
    }

    switch (m_stage) {
    case Stage::Boot:
        if (!m_acted) say("booting: the splash card, then the update check");
        m_acted = true;
        if (scene == "Scene_Start") enter(Stage::Title);
        break;
    case Stage::Title:
        // A second to look at the title, as a player would.
        if (scene == "Scene_Game") {
            // The change of scene ends this stage, not the tap, so a tap without effect can be
            // repeated. The timer is not restarted for that, and the 40 s limit still bounds the
            // tries.
            enter(Stage::School);
        } else if (!m_acted && m_stageS > 1.0f && m_taps.tap(engine, "Btn_Start_Continue")) {
            say("the title screen is up; tapping Start");
            m_acted = true;
        } else if (m_acted && m_stageS > 8.0f) {
            m_acted = false; // the tap went nowhere: look again and tap again
        }
        break;
    case Stage::School: {
        const Scene_Game* game = Scene_Game::TryInstance();
        // Waits for the player to exist, for the opening blinder to go and for one second to pass,
        // since the positions read below come from the loaded school.
        if (!game || !game->Player || (game->UI_FirstBlinder && game->UI_FirstBlinder->activeInHierarchy()) ||
            m_stageS < 1.0f)
            break;
        // A value of 0 or more switches the announcements in reportProgress on. That method has
        // already run in this frame, so what was done on earlier days is in its set by now.
        m_medalsAtStart = medals().value_or(-1);
        m_lessonsAtStart = lessonsDone();
        say("in the school grounds at " + where(engine) + " with " + std::to_string(m_medalsAtStart) +
            " medals; walking in through entrance A to the reception desk");
        const engine::GameObject* entrance = engine.find("Lv1_EntranceA");
        const engine::GameObject* desk = engine.find("Reception_Trigger");
        if (!entrance || !desk) return fail("the school has no entrance A or reception desk");
        const glm::vec3 door = entrance->transform().position(), deskAt = desk->transform().position();
        // The way in runs towards larger z. With the door at z = 10 the path goes to 7.5, straight
        // on to 11.2 and then to the desk, and the player counts as inside beyond 10.4.
        m_insideZ = door.z + 0.4f;
        m_walk.setRun(false);
        m_walk.setPath(atHeight({{door.x, door.z - kBeforeDoorM}, {door.x, door.z + kPastDoorM}, {deskAt.x, deskAt.z}},
                                game->Player->transform().position().y));
        m_insideSaid = false;
        enter(Stage::WalkToReception);
        break;
    }
    case Stage::WalkToReception: {
        const Scene_Game* game = Scene_Game::TryInstance();
        // The open screen ends the walk, not the arrival, as the desk's trigger may fire before
        // the last point is reached.
        if (game && game->UI_Reception && game->UI_Reception->activeInHierarchy()) {
            m_walk.stop();
            // The Reception stage does not steer, so the stick is centred here instead of being
            // left at its last value.
            kit::WalkPilot::holdPadStick(engine.input(), {0.0f, 0.0f}, 0.0f);
            enter(Stage::Reception);
            break;
        }
        walkStep(engine);
        if (m_stage != Stage::WalkToReception) break;
        if (!m_insideSaid && game && game->Player && game->Player->transform().position().z > m_insideZ) {
            m_insideSaid = true;
            say("through the doors and inside the school at " + where(engine));
        }
        if (m_walk.status() == kit::WalkStatus::Stuck)
            fail("stuck at " + where(engine) + " on the way to the reception desk");
        else if (m_walk.status() == kit::WalkStatus::Arrived && m_stageS > 30.0f)
            fail("at the desk, but its screen did not open");
        break;
    }
    case Stage::Reception: {
        // Let the screen settle before pressing anything, as a reader would.
        if (m_stageS < 0.8f || m_acted) {
            // After the tap this branch waits for the screen to close. Closed with isLesson set
            // means booked; closed without it means the booking did not happen. Before the tap it
            // only lets the 0.8 s pass.
            const Scene_Game* game = Scene_Game::TryInstance();
            if (m_acted && game && !(game->UI_Reception && game->UI_Reception->activeInHierarchy())) {
                if (!game->isLesson) return fail("the reception closed without a booking");
                say("booked a 30-minute lesson for " + std::to_string(m_price) + " medals, " +
                    std::to_string(medals().value_or(-1)) + " medals now; the desk sends the player to the lesson car park");
                enter(Stage::Booked);
            }
            break;
        }
        if (m_taps.shown(engine, "Page_DoneReception")) {
            say("a lesson is already booked; tapping \"To entrance\"");
            // Takes the tap's own result, so a tap that did not go out is tried again in the next
            // frame instead of being waited for.
            m_acted = m_taps.tap(engine, "Btn_JumpToPark");
            break;
        }
        const Controller_UI_Reception* desk = Controller_UI_Reception::TryInstance();
        if (!desk || !desk->Accept_Btn) return fail("the reception screen has no booking button");
        if (!desk->Accept_Btn->interactable)
            return fail(std::to_string(medals().value_or(0)) + " medals are not enough for a lesson");
        // Noted before the tap because the line about the booking is written in a later frame,
        // after the screen has closed.
        m_price = desk->PriceOf(desk->curCarNum);
        say("at the reception desk: " + std::to_string(medals().value_or(-1)) +
            " medals, a lesson in the entry class costs " + std::to_string(m_price) + "; tapping \"Pay to Lesson\"");
        m_acted = m_taps.tap(engine, "Accept_Btn");
        break;
    }
    case Stage::Booked: {
        const Scene_Game* game = Scene_Game::TryInstance();
        engine::GameObject* car = lessonCar();
        if (m_stageS < 0.5f || !game || !game->Player) break;
        if (!car || !car->activeInHierarchy()) return fail("no lesson car is waiting in the car park");
        // Beside the driver's door, on the side the player comes from.
        const glm::vec3 carAt = car->transform().position();
        const glm::vec3 right = car->transform().rotation() * glm::vec3(1, 0, 0);
        const glm::vec3 from = game->Player->transform().position();
        // The sign of the dot product tells which side of the car the player is on: 3 m along its
        // right axis gives +1 and a goal 2 m to the right of its centre, 3 m the other way gives
        // -1 and a goal on the left. The walk then need not lead around the car.
        const float side = glm::dot(from - carAt, right) >= 0.0f ? 1.0f : -1.0f;
        const glm::vec3 door = carAt + right * (2.0f * side);
        say("at the lesson car park at " + where(engine) + "; walking to the lesson car " + car->name());
        m_walk.setPath({glm::vec3(door.x, from.y, door.z)});
        enter(Stage::WalkToCar);
        break;
    }
    case Stage::WalkToCar: {
        walkStep(engine);
        if (m_stage != Stage::WalkToCar) break;
        if (m_walk.status() == kit::WalkStatus::Stuck) return fail("stuck at " + where(engine) + " on the way to the car");
        if (m_walk.status() != kit::WalkStatus::Arrived) break;
        const Controller_Player* player = Controller_Player::TryInstance();
        // Arriving is not enough: the ride button is tapped only while its prompt shows. The
        // prompt has until 20 s into the stage to appear.
        if (!player || !player->RidePrompt || !player->RidePrompt->activeInHierarchy()) {
            if (m_stageS > 20.0f) fail("beside the car, but the ride prompt does not show");
            break;
        }
        say("beside the car, the ride prompt shows; tapping the ride button [Y]");
        // The stage changes only if the tap went out; otherwise the next frame tries again.
        if (m_taps.tap(engine, "Fire1")) enter(Stage::Board);
        break;
    }
    case Stage::Board: {
        Manager_Driving* driving = Manager_Driving::TryInstance();
        // isDriving is the proof that boarding worked; the tap alone is not.
        if (!driving || !driving->isDriving || !driving->CarCC) {
            if (m_stageS > 3.0f) fail("the ride button did not board the car");
            break;
        }
        if (m_stageS < 1.0f) break; // the driving screen comes up
        // Taken before the autopilot moves the car, since the distances "from the bay" in the
        // later lines are measured from here.
        m_bayWS = driving->CarCC->transform().position();
        const content::autoplay::AutoplayEntry* course = content::autoplay::findAutoplayEntry(kDemoCourse);
        if (!course) return fail("no line for the curves course");
        m_course = course->make();
        // Begun here once, before driveStep steps it for the first time in the next frame.
        m_course->begin(engine);
        m_reportS = 0.0f;
        say("at the wheel of " + driving->CarCC->gameObject().name() +
            "; the autopilot drives to the curves course and through it on the gamepad's stick and pedals");
        enter(Stage::Drive);
        break;
    }
    case Stage::Drive: driveStep(engine); break;
    case Stage::Stop: {
        const Manager_Driving* driving = Manager_Driving::TryInstance();
        auto* controls = engine.system<kit::TouchControls>();
        if (!driving || !driving->isDriving || !driving->CarCC || !controls) return fail("the car is gone");
        const float kmh = driving->CarCC->speedKmh();
        if (kmh > 2.0f) {
            if (m_stageS > 10.0f) return fail("the car does not stop");
            // The brake is held anew in each frame until the car is down to 2 km/h, which counts
            // as stopped.
            m_pad.hold(engine.input(), kit::CarControls{.brake = 1.0f}, controls->padDeadZone);
            break;
        }
        // Let go before the next stage, which only taps and would leave the brake held.
        m_pad.release(engine.input());
        say(format("stopped, %.0f km/h, %.0f m from the bay; getting out", kmh,
                   glm::distance(driving->CarCC->transform().position(), m_bayWS)));
        enter(Stage::GetOut);
        break;
    }
    case Stage::GetOut: {
        const Manager_Driving* driving = Manager_Driving::TryInstance();
        if (driving && !driving->isDriving) {
            say("got out with the get-off button at " + where(engine) +
                "; the car and the player are saved where they stand");
            enter(Stage::Done);
        } else if (!m_acted && m_stageS > 0.5f) {
            // This branch comes before the 5 s test, so that failure means the tap went out and
            // the player is still driving. A tap that cannot be made at all runs into the general
            // limit instead.
            m_acted = m_taps.tap(engine, "Btn_GetOff");
        } else if (m_stageS > 5.0f) {
            fail("the get-off button did not let the player out");
        }
        break;
    }
    // Not reached, as step returns early for Done; it completes the switch over the stages.
    case Stage::Done: break;
    }
}

std::vector<std::string> DemoDirector::summary(const fs::path& dataDir) const {
    std::vector<std::string> lines;
    const Manager_Lesson* lessons = Manager_Lesson::TryInstance();
    const Manager_Mission* missions = Manager_Mission::TryInstance();
    const int medalsNow = medals().value_or(-1);
    std::string first = m_failed ? "Demo summary: stopped early (" + m_failure + ")" : "Demo summary: the school day is done";
    lines.push_back(first);
    // The start value is left out when it was not known, for instance when the day ended before
    // the School stage.
    lines.push_back("  medals: " + std::to_string(medalsNow) +
                    (m_medalsAtStart >= 0 ? " (" + std::to_string(m_medalsAtStart) + " at the start)" : ""));
    // Today's count is the difference to the number noted in the School stage: 7 passed now and 5
    // then gives 2.
    if (lessons)
        lines.push_back("  lessons passed: " + std::to_string(lessons->CalcDoneLesson(false)) + " of " +
                        std::to_string(lessons->LessonList.size()) + " (" +
                        std::to_string(lessons->CalcDoneLesson(false) - m_lessonsAtStart) + " today)");
    if (missions)
        lines.push_back("  missions done: " + std::to_string(missions->CalcDoneMission()) + " of " +
                        std::to_string(missions->MissionList.size()));
    std::vector<std::string> files;
    std::error_code ec;
    // Uses the error-code forms, so a missing or unreadable folder ends the listing instead of
    // throwing; with no file found the line says "none yet".
    for (auto it = fs::recursive_directory_iterator(dataDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), dataDir, ec);
        // Leaves out what lies under the top-level cache folder: "cache/audio/x" starts with
        // "cache", "ud/ply.es3" does not.
        if (it->is_regular_file(ec) && rel.begin()->string() != "cache") files.push_back(rel.string());
    }
    // A directory is walked in no set order; sorting makes the line the same from run to run.
    std::sort(files.begin(), files.end());
    std::string list;
    for (const std::string& f : files) list += (list.empty() ? "" : ", ") + f;
    lines.push_back("  saves in " + dataDir.string() + ": " + (list.empty() ? "none yet" : list));
    lines.push_back("  look inside with velmora-save (next to velmora): velmora-save --data-dir " + dataDir.string() +
                    " dump ud/ply.es3");
    return lines;
}

} // namespace Velmora::app
