/*
 * Walks a fixed list of legs and checks at the end of each that its missions are done. begin sets
 * the first route, step steers along it through the pad stick, and nextLeg moves on or clears the
 * routine. A leg ends when the pilot arrives, except at a locked door, where being stopped is the
 * success. Every failure goes through fail, which also lets go of the stick.
 */
#include "content/autoplay/school_routine.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/core/Manager_Game.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Manager_Mission.h"
#include "kit/controls/touch_controls.h"
#include "kit/rig/player_rig.h"

namespace Velmora::content::autoplay {

namespace {

// Game seconds for one leg, counted anew from the start of each.
constexpr double kLegLimitS = 90.0;
// Stopped this close to a locked door (level distance) is stopped by it.
constexpr float kLockedDoorReachM = 1.2f;
constexpr float kF1 = 50.0f, kF2 = 53.6f, kF3 = 57.2f; // the floors' heights

// Without a mission manager nothing counts as done.
bool done(const std::string& id) {
    const Manager_Mission* missions = Manager_Mission::TryInstance();
    return missions && missions->CheckDoneMission(id);
}

std::string where(glm::vec3 at) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " at (%.1f, %.1f, %.1f)", static_cast<double>(at.x), static_cast<double>(at.y),
                  static_cast<double>(at.z));
    return buf;
}

} // namespace

// Order matters: a route begins where the leg before it left the player, so a changed end point
// needs a matching start in the next leg. The list is built on the first call and shared, and
// m_leg is an index into it.
const std::vector<SchoolLeg>& SchoolRoutine::everyMission() {
    // The stairs are the east ones (x 24..28) and the exits the west ones (x -28..-32); the
    // corridors run along z 152.8 to 154 on every floor, the classrooms open to the north.
    static const std::vector<SchoolLeg> legs = {
        {"the boards and a plant",
         {{-3, kF1, 144}, {-4.8f, kF1, 144}, {3, kF1, 144}, {4.8f, kF1, 144}, {9, kF1, 148.3f}},
         {"0018", "0019", "0006"}},
        {"past entrance A, in through entrance B and into the classroom",
         {{-20, kF1, 147}, {-20, kF1, 154}, {-10, kF1, 154}, {-10, kF1, 158}},
         {"0011", "0002", "0003"}},
        {"up to the 2nd floor",
         {{-10, kF1, 152.8f}, {-4, kF1, 152.8f}, {24, kF1, 152.8f}, {24, kF1, 156}, {24, kF2, 162}},
         {"0004"}},
        {"up to the 3rd floor",
         {{25.2f, kF2, 162}, {26.02f, kF2, 162}, {26.02f, kF2, 161.0f}, {26.02f, kF2, 155.8f}, {28, kF2, 155.8f},
          {28, kF3, 162}},
         {"0005"}},
        {"the locked 3rd-floor classroom",
         {{25, kF3, 162}, {25, kF3, 154}, {-10, kF3, 154}, {-10, kF3, 158}},
         {},
         glm::vec3{-10, kF3, 156}},
        {"the 3rd-floor exit",
         {{-10, kF3, 154}, {-28, kF3, 154}, {-29.5f, kF3, 154}, {-31.2f, kF3, 154}, {-32.5f, kF3, 156}},
         {"0010"}},
        {"the 2nd-floor classroom and exit",
         {{-32.2f, kF3, 154}, {-30.6f, kF3, 154}, {-28, kF3, 154}, {25, kF3, 154}, {25, kF3, 162}, {28, kF3, 162},
          {28, kF2, 155.8f}, {-10, kF2, 154.5f}, {-10, kF2, 158}, {-10, kF2, 154.5f}, {-28, kF2, 154},
          {-29.5f, kF2, 154}, {-31.2f, kF2, 154}, {-32.5f, kF2, 156}},
         {"0013", "0009"}},
        {"the guard-house roof",
         {{-32.2f, kF2, 154}, {-30.6f, kF2, 154}, {-28, kF2, 154}, {26.02f, kF2, 155.8f}, {26.02f, kF2, 161.6f},
          {24, kF2, 161.6f}, {24, kF1, 155.8f}, {20, kF1, 152.8f}, {0, kF1, 152.8f}, {0, kF1, 146}, {2, kF1, 125},
          {22, kF1, 104}, {21, kF1, 101}, {14, 53, 101}},
         {"0020"}},
    };
    return legs;
}

bool SchoolRoutine::doneBefore(engine::Engine& engine) const {
    (void)engine;
    // The locked-door leg earns nothing, so it has no say here.
    for (const SchoolLeg& leg : everyMission())
        for (const std::string& id : leg.earns)
            if (!done(id)) return false;
    return true;
}

void SchoolRoutine::begin(engine::Engine& engine) {
    (void)engine;
    m_leg = 0;
    m_legClock.restart();
    m_earned = 0;
    m_pilot.setPath(everyMission().front().route);
}

RoutineStatus SchoolRoutine::fail(engine::Engine& engine, const std::string& why) {
    m_note = why;
    end(engine);
    return RoutineStatus::Failed;
}

RoutineStatus SchoolRoutine::step(engine::Engine& engine, float dtS) {
    const Scene_Game* game = Scene_Game::TryInstance();
    const kit::PlayerRig* rig = game && game->Player ? game->Player->getComponent<kit::PlayerRig>() : nullptr;
    if (!rig) return fail(engine, "no player on foot in the school");
    // The walk opens no screen itself, so a pause means something else took over and the stick
    // would no longer move the player.
    if (const Manager_Game* gm = Manager_Game::Instance(); gm && gm->isPause)
        return fail(engine, "a screen opened on the way to " + everyMission()[m_leg].what);
    m_clearedAfterS += dtS;
    m_legClock.advance(dtS);
    const SchoolLeg& leg = everyMission()[m_leg];
    const glm::vec3 at = rig->transform().position();
    // The usual outcome is turned round here: arriving means the door let the player through. This
    // has to come before the general stuck check below, which would fail the leg.
    if (leg.lockedDoor) {
        if (m_pilot.status() == kit::WalkStatus::Arrived) return fail(engine, "walked through " + leg.what + where(at));
        // Height is left out. With the door at z 156, a player stopped at (-10, 155.2) is 0.8 m
        // away and passes, while one stopped at z 154.5 is 1.5 m away and falls through to the
        // stuck failure.
        const glm::vec2 toDoor{leg.lockedDoor->x - at.x, leg.lockedDoor->z - at.z};
        if (m_pilot.status() == kit::WalkStatus::Stuck && glm::length(toDoor) < kLockedDoorReachM) {
            engine::Log::info("autoplay: school: " + leg.what + ", the door stays shut" + where(at));
            return nextLeg(engine);
        }
    }
    if (m_pilot.status() == kit::WalkStatus::Stuck || m_legClock.over(kLegLimitS))
        return fail(engine, "stuck on the way to " + leg.what + where(at));
    if (m_pilot.status() == kit::WalkStatus::Arrived) {
        std::string paid;
        // Checked on the very step that sees the arrival, so a mission paid late fails the leg.
        // Each id is added with a space before it, giving a log such as "missions 0018 0019 0006
        // done".
        for (const std::string& id : leg.earns) {
            if (!done(id)) return fail(engine, "reached " + leg.what + where(at) + " but mission " + id + " is not done");
            paid += " " + id;
        }
        m_earned += leg.earns.size();
        engine::Log::info("autoplay: school: " + leg.what + ", missions" + paid + " done");
        return nextLeg(engine);
    }
    const kit::TouchControls* controls = engine.system<kit::TouchControls>();
    // Reached only while the leg is still being walked; 0.15 stands in when there are no touch
    // controls to ask for their dead zone.
    kit::WalkPilot::holdPadStick(engine.input(), m_pilot.update(*rig, dtS),
                                 controls ? controls->padDeadZone : 0.15f);
    return RoutineStatus::Running;
}

// After the last leg m_leg equals the number of legs, which the note uses: 12 missions on 8 legs
// for a full walk. It is then past the end of the list, so begin must run before another step.
RoutineStatus SchoolRoutine::nextLeg(engine::Engine& engine) {
    if (++m_leg == everyMission().size()) {
        end(engine);
        m_note = std::to_string(m_earned) + " missions on " + std::to_string(m_leg) + " legs, each done where it was walked";
        return RoutineStatus::Cleared;
    }
    // Steering along the new route starts with the next step; this one does not write the stick.
    m_legClock.restart();
    m_pilot.setPath(everyMission()[m_leg].route);
    return RoutineStatus::Running;
}

// Also called by fail and by the last nextLeg, so it may run more than once for the same walk.
void SchoolRoutine::end(engine::Engine& engine) {
    m_pilot.stop();
    kit::WalkPilot::holdPadStick(engine.input(), {0, 0}, 0.0f);
}

} // namespace Velmora::content::autoplay
