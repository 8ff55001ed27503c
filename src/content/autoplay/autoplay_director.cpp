/*
 * Plays the listed items as a state machine that moves on after each engine tick, from waiting for
 * the game through booking, walking and boarding to playing. Input goes in through beforeTick,
 * ahead of the tick, and step then reads what the game made of it. The IDs and their table entries
 * sit in two parallel lists with one shared index. An obstacle on the way to the car fails all
 * items still to come, whereas a routine that fails during play costs only its own item.
 */
#include "content/autoplay/autoplay_director.h"

#include "engine/core/scene.h"
#include "game/driving/Controller_UI_Result_Lesson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/ui/ui_text.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/driving/Controller_UI_ControlChoice.h"
#include "game/driving/Manager_Driving.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_PopupUnder.h"
#include "game/world/Controller_Player.h"
#include "kit/controls/touch_controls.h"
#include "kit/autopilot/walk_pilot.h"
#include "kit/rig/player_rig.h"
#include "kit/save/save_store.h"

namespace Velmora::content::autoplay {

namespace {

constexpr float kBoardReachM = 2.4f;
// This is 2400 steps, or 40 seconds at 60 steps a second. Walking and boarding share it, because
// the frame count is not reset between them.
constexpr int kWalkFramesMax = 60 * 40;
const char* const kClassNames[] = {"entry", "medium", "sports"};

} // namespace

// Both lists grow together, so an unknown ID keeps its place with a null entry and is reported as
// failed when its turn comes. Empty pieces are skipped, "all" may stand among other IDs, and an ID
// given twice is played twice. IDs are not trimmed, so a space after a comma becomes part of the
// ID.
AutoplayDirector::AutoplayDirector(const std::string& list, bool debug, float pace) : m_debug(debug), m_pace(pace) {
    std::stringstream in(list);
    std::string id;
    while (std::getline(in, id, ',')) {
        if (id.empty()) continue;
        if (id == "all") {
            for (const AutoplayEntry& e : autoplayTable())
                if (e.inAll) {
                    m_ids.emplace_back(e.id);
                    // Keeps a pointer into the table, which must therefore outlive the director.
                    m_items.push_back(&e);
                }
            continue;
        }
        m_ids.push_back(id);
        m_items.push_back(findAutoplayEntry(id));
    }
    // One car serves the whole run, so the highest class asked for wins. It stays -1 when every
    // known item is on foot.
    for (const AutoplayEntry* e : m_items)
        if (e) m_carClass = std::max(m_carClass, e->carClass);
}

// The one place failures are counted. Each item must pass through here exactly once, or the final
// tally and the exit code go wrong.
void AutoplayDirector::report(const std::string& id, bool cleared, const std::string& detail, float seconds) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f", seconds);
    if (cleared) {
        engine::Log::info("autoplay: " + id + " cleared in " + buf + " s" + (detail.empty() ? "" : " (" + detail + ")"));
    } else {
        ++m_failures;
        engine::Log::info("autoplay: " + id + " failed: " + detail);
    }
}

// Starts at the current item, so results already reported stand.
void AutoplayDirector::failRest(const std::string& why) {
    for (; m_next < m_ids.size(); ++m_next) report(m_ids[m_next], false, why, 0.0f);
    m_stage = Stage::Done;
}

void AutoplayDirector::letGo(engine::Engine& engine) {
    engine::Input& input = engine.input();
    input.setPadAxis(engine::PadAxis::LeftX, 0.0f);
    input.setPadAxis(engine::PadAxis::LeftY, 0.0f);
    input.setKey(engine::Key::E, false);
}

void AutoplayDirector::step(engine::Engine& engine) {
    if (m_stage == Stage::Done) return;
    // An empty list ends the run here, and exitCode then gives 1 although nothing failed.
    if (m_items.empty()) {
        engine::Log::info("autoplay: nothing to play (give lesson IDs or all)");
        m_stage = Stage::Done;
        return;
    }
    if (engine.activeSceneName() == "Scene_Start") {
        tapStart(engine);
        return;
    }
    // Restarting the count in other scenes makes the waits below run from the arrival in the game
    // scene.
    if (engine.activeSceneName() != "Scene_Game") {
        m_frames = 0;
        return;
    }
    ++m_frames;
    readUnderPopup();
    const Manager_Game* gm = Manager_Game::Instance();
    switch (m_stage) {
    case Stage::WaitForGame:
        // A full-screen ad card at the start closes by its own button, as a player closes it.
        if (const engine::GameObject* close = engine.find("HouseAds_Close"); close && close->activeInHierarchy()) {
            // The card's own counter gives taps on its frames 30, 90, 150 and so on, which leaves
            // time for each to take effect.
            if (++m_adFrames % 60 == 30 && m_tap.tap(close)) engine::Log::info("autoplay: closing the ad card");
            break;
        }
        // A first start asks for the driving controls: the one it offers, with a tap.
        if (const Controller_UI_ControlChoice* choice = Controller_UI_ControlChoice::TryInstance();
            choice && choice->IsShown()) {
            // Unlike the ad card, this asks for a tap on every frame from the 30th on while the
            // choice is shown.
            if (m_frames >= 30 && m_tap.tap(choice->OfferedTile()))
                engine::Log::info("autoplay: taking the driving controls the first start offers");
            break;
        }
        // A second in the school, as a player would look around, and no screen in the way.
        if (m_frames >= 60 && !(gm && gm->isPause)) {
            // With no car needed, the booking and the walk are skipped.
            m_stage = m_carClass < 0 ? Stage::Play : Stage::Book;
            m_frames = 0;
        }
        break;
    case Stage::Book:
        // False means either still busy or given up. In the second case failRest has already set
        // Done, which the lines below must not overwrite.
        if (!book(engine)) return;
        m_stage = Stage::WalkToCar;
        m_frames = 0;
        break;
    case Stage::WalkToCar:
    case Stage::Board: walk(engine); break;
    case Stage::Play:
        // While the result screen offers more time, the running routine gets no step.
        if (!extendLesson(engine)) play(engine);
        break;
    case Stage::Done: break;
    }
}

// The lesson's time ran out with items left: the result screen offers more time for medals,
// which the player takes with a tap (the debug gift tops the medals up when debug is on).
bool AutoplayDirector::extendLesson(engine::Engine& engine) {
    engine::Scene* scene = engine.activeScene();
    const engine::GameObject* extend = scene ? scene->find("Extend_Btn") : nullptr;
    if (!extend || !extend->activeInHierarchy()) {
        // Clearing the count makes the next time-out check the medals afresh.
        m_extendFrames = 0;
        return false;
    }
    // The price is checked only on the first frame the button is up. A missing medal save counts
    // as zero and so ends the run unless the price is zero too.
    if (++m_extendFrames == 1) {
        engine::Log::info("autoplay: the lesson ran out of time; taking more time on the result screen");
        // Paid from what the lessons so far have earned; the screen offers no gift.
        const int medals = SaveData::Load(SaveKeys::medal).value_or(0);
        if (medals < Controller_UI_Result_Lesson::kExtendPrice) {
            failRest("the lesson ran out and " + std::to_string(medals) + " medals do not buy more time");
            return true;
        }
    }
    // Once the screen has settled, and again now and then if a tap did not take.
    if (m_extendFrames % 60 == 40) m_tap.tap(extend);
    return true;
}

// A second on the title, as a player would look at it, then a tap on Start (again now and
// then while the title stays).
void AutoplayDirector::tapStart(engine::Engine& engine) {
    // Taps on title frames 60, 120 and so on; the count is not reset between visits to the title.
    if (++m_titleFrames % 60 != 0) return;
    engine::Scene* scene = engine.activeScene();
    if (m_tap.tap(scene ? scene->find("Btn_Start_Continue") : nullptr)) engine::Log::info("autoplay: tapping Start");
}

// At most one of the two helpers is active: the booking is dropped before play starts, and
// routines are made only in play.
void AutoplayDirector::beforeTick(engine::Engine& engine) {
    m_tap.feed(engine.input());
    if (m_booking) m_booking->beforeTick(engine);
    if (m_routine) m_routine->beforeTick(engine);
}

bool AutoplayDirector::book(engine::Engine& engine) {
    Scene_Game* game = Scene_Game::Instance();
    Manager_Driving* driving = Manager_Driving::Instance();
    if (!game || !driving) {
        failRest("the game scene has no driving manager");
        return false;
    }
    // Looks only at a lesson found on arrival. Once the director's own booking has begun, that
    // booking's status decides, even if the game already reports a lesson.
    if (!m_booking && game->isLesson) {
        // A higher class will do: with medium needed, a booked sports car passes and an entry car
        // does not.
        if (driving->LessonCarNum < m_carClass) {
            failRest(std::string("the booked lesson's car is the ") + kClassNames[driving->LessonCarNum] +
                     " class; these lessons need the " + kClassNames[m_carClass] + " class");
            return false;
        }
        // The walk picks its car by this index, so it must follow the car really booked.
        m_carClass = driving->LessonCarNum;
        engine::Log::info(std::string("autoplay: a lesson is already booked (") + kClassNames[m_carClass] + " class)");
        return true;
    }
    if (!m_booking) m_booking = std::make_unique<DeskBooking>(m_carClass, m_debug);
    const DeskBooking::Status status = m_booking->step(engine);
    if (status == DeskBooking::Status::Running) return false;
    // The reason is copied out first, since the reset destroys the booking that holds it.
    const std::string why = m_booking->why();
    m_booking.reset();
    if (status == DeskBooking::Status::Failed) {
        failRest(why);
        return false;
    }
    return true;
}

// From the lesson car park to the car on the stick, then [Y]/E to get in.
void AutoplayDirector::walk(engine::Engine& engine) {
    Manager_Driving* driving = Manager_Driving::Instance();
    Scene_Game* game = Scene_Game::Instance();
    // Tested before the time limit, so boarding on the very last frame still counts.
    if (driving && driving->isDriving) {
        letGo(engine);
        engine::Log::info("autoplay: in the car");
        m_stage = Stage::Play;
        m_frames = 0;
        return;
    }
    if (m_frames > kWalkFramesMax) {
        letGo(engine);
        failRest("could not get into the lesson car");
        return;
    }
    const Manager_Game* gm = Manager_Game::Instance();
    if (gm && gm->isPause) return; // the reception is closing
    engine::GameObject* body = game ? game->Player : nullptr;
    const kit::PlayerRig* rig = body ? body->getComponent<kit::PlayerRig>() : nullptr;
    const std::size_t carIndex = static_cast<std::size_t>(m_carClass);
    engine::GameObject* car = driving && carIndex < driving->Cars.size() ? driving->Cars[carIndex] : nullptr;
    // A player or car not there yet is simply waited for; the frame limit above ends a wait that
    // lasts too long.
    if (!rig || !car) return;
    engine::Input& input = engine.input();
    const glm::vec3 feet = body->transform().position();
    glm::vec3 to = car->transform().position() - feet;
    // Distance is taken on the ground, so a height difference cannot keep the player out of reach.
    to.y = 0.0f;
    const float dist = glm::length(to);
    // Once boarding has begun it stays in that stage, even if the player drifts out of reach
    // again.
    if (m_stage == Stage::Board || dist < kBoardReachM) {
        if (m_stage != Stage::Board) m_walk.stop();
        // Centres the stick, but also lifts E, so it must come before the key line below or the
        // press would be lost. Each press lasts one step in twenty.
        letGo(engine);
        m_stage = Stage::Board;
        // One press of the ride key, then wait a few frames for the car to take the player.
        input.setKey(engine::Key::E, m_frames % 20 == 0);
        return;
    }
    if (m_walk.status() == kit::WalkStatus::Idle) {
        // Beside the door on the player's side, passing the car rather than walking into its
        // bumper when the player stands straight ahead of or behind it (the medium car).
        const glm::vec3 carAt = car->transform().position();
        const glm::vec3 right = car->transform().rotation() * glm::vec3(1, 0, 0);
        const glm::vec3 ahead = car->transform().rotation() * glm::vec3(0, 0, 1);
        // A player exactly in line with the car gives a dot product of 0 and goes to its right
        // side.
        const float side = glm::dot(feet - carAt, right) >= 0.0f ? 1.0f : -1.0f;
        // The target lies 1.8 m from the car's centre, inside the 2.4 m reach, so boarding takes
        // over before the path ends.
        glm::vec3 door = carAt + right * (side * (kBoardReachM - 0.6f));
        door.y = feet.y;
        // The door point slid along the car to the player's own row. With the car at the origin
        // facing +z and the player at x 0.5, z -6, the path runs to (1.8, -6), then straight to
        // (1.8, 0).
        const glm::vec3 abreast = door + ahead * glm::dot(feet - carAt, ahead);
        m_walk.setPath({glm::vec3(abreast.x, feet.y, abreast.z), door});
    }
    if (m_walk.status() == kit::WalkStatus::Stuck) {
        letGo(engine);
        failRest("the walk to the lesson car got stuck");
        return;
    }
    const kit::TouchControls* controls = engine.system<kit::TouchControls>();
    kit::WalkPilot::holdPadStick(input, m_walk.update(*rig, engine.time().deltaTime()),
                                 controls ? controls->padDeadZone : 0.15f);
}

void AutoplayDirector::readUnderPopup() {
    const Controller_UI_PopupUnder* under = Controller_UI_PopupUnder::TryInstance();
    const bool shown = under && under->Popup && under->Popup->activeInHierarchy() && under->Popup_txt;
    // A hidden popup reads as empty text, which clears the remembered line, so the same words
    // shown again later are logged again.
    std::string text = shown ? under->Popup_txt->text : std::string();
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (text == m_underText) return;
    m_underText = text;
    if (!text.empty()) engine::Log::info("autoplay: the screen says \"" + text + "\"");
}

void AutoplayDirector::play(engine::Engine& engine) {
    // Subtracting failures gives the cleared count because each item was reported once: 5 items
    // with 1 failure log 4 of 5.
    if (m_next >= m_items.size()) {
        letGo(engine);
        engine::Log::info("autoplay: done, " + std::to_string(m_items.size() - static_cast<std::size_t>(m_failures)) +
                          " of " + std::to_string(m_items.size()) + " cleared");
        m_stage = Stage::Done;
        return;
    }
    const std::string& id = m_ids[m_next];
    if (!m_routine) {
        const AutoplayEntry* entry = m_items[m_next];
        // An unknown ID uses up one frame, and the run goes on with the next item.
        if (!entry) {
            report(id, false, "no autoplay for this ID", 0.0f);
            ++m_next;
            return;
        }
        m_routine = entry->make();
        m_routine->setPace(m_pace);
        // Asked before begin, so a finished lesson needs no end call. It counts as cleared, with
        // 0.0 seconds.
        if (m_routine->doneBefore(engine)) {
            report(id, true, "done before this run", 0.0f);
            m_routine.reset();
            ++m_next;
            return;
        }
        engine::Log::info("autoplay: " + id + " starts");
        // There is no return here: the routine takes its first step in the same frame.
        m_routine->begin(engine);
    }
    const RoutineStatus status = m_routine->step(engine, engine.time().deltaTime());
    if (status == RoutineStatus::Running) return;
    // Controls are released before the next item starts. The report reads the note from the
    // routine, so the reset has to come after it.
    m_routine->end(engine);
    report(id, status == RoutineStatus::Cleared, m_routine->note(), m_routine->clearedAfterS());
    m_routine.reset();
    ++m_next;
}

} // namespace Velmora::content::autoplay
