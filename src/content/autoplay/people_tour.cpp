/*
 * Visits a list of people one after another as a state machine that writes only stick and key
 * input. After waiting for the game scene, each visit goes through Walk, Talk and Close, and next
 * moves to the following person or to Done. The stage clock restarts at each change and measures
 * that stage's limit. Any failure also ends in Done, with m_failure telling it apart from a
 * cleared tour.
 */
#include "content/autoplay/people_tour.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/core/Manager_Game.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Manager_Mission.h"
#include "game/world/Manager_NPC_Talking.h"
#include "kit/controls/touch_controls.h"
#include "kit/rig/player_rig.h"

namespace Velmora::content::autoplay {

namespace {

// Heights for the route points: kOut outdoors, kIn on the ground floor inside, kUp at the top of
// the stairs.
constexpr float kOut = 50.03f, kIn = 50.06f, kUp = 53.61f;
// Counted from the first step, unlike the walk and talk limits, which count from the start of
// their stage.
constexpr double kSceneLimitS = 60.0;
constexpr double kWalkLimitS = 90.0;
constexpr double kTalkLimitS = 3.0;
constexpr double kReadS = 0.75;         // a moment to read the line before closing
constexpr double kPressAgainS = 1.0 / 6; // the talk button again while no talk opens
constexpr double kReaimS = 1.0 / 3;      // a walker moved on: head for where it is now

glm::vec3 out(float x, float z) {
    return {x, kOut, z};
}
glm::vec3 in(float x, float z) {
    return {x, kIn, z};
}

} // namespace

// Each route starts near the end of the one before it, so reordering or removing a visit means
// rewriting the next route as well. A false last value turns the chase off: the route itself must
// then end within talking range.
std::vector<PersonVisit> PeopleTour::everyone() {
    // Round the forecourt and the lawns first, then in through entrance A, along the
    // corridor clear of the reception's booth, into the classroom (round the desks) and up the
    // stairs.
    return {
        {"Kouchou_AI", {out(0, 142)}},
        {"Jones_AI", {out(-12, 140)}},
        {"Rapper_AI_Sit", {out(-25, 143), out(-25, 146.1f)}, false},
        {"Robber_AI", {out(-34, 138), out(-49, 137)}},
        {"Tatsumi_AI", {out(-30, 128), out(-15, 124)}},
        {"Yui_AI", {out(0, 122), out(14, 118)}},
        {"Robot6_AI", {out(34, 128), out(41, 133)}},
        {"Yuna_AI", {out(30, 140), out(21, 140)}},
        {"Aoi_Sailor_AI", {out(0, 148), out(0, 151), in(0, 152.9f), in(12, 152.9f)}},
        {"Rin_AI_Sit", {in(11, 154), in(11, 157.2f), in(12.2f, 157.5f)}, false},
        {"Lv1_Class_Teacher_AI", {in(7.4f, 157.8f), in(7.4f, 163.4f)}},
        {"Masao_AI",
         {in(7.4f, 163), in(7.4f, 157.8f), in(11, 157.2f), in(11, 152.75f), in(-8.5f, 152.75f),
          in(-12, 154.2f)}},
        {"Yuki_AI",
         {in(-8.5f, 152.75f), in(-3, 152.75f), in(21, 154.6f), in(24, 155.6f), in(24, 156.3f),
          glm::vec3(24, kUp, 161.4f), glm::vec3(26, kUp, 163)}},
    };
}

PeopleTour::PeopleTour(std::vector<PersonVisit> visits) : m_visits(std::move(visits)) {}

// why must not be empty, because cleared() takes an empty m_failure for success.
void PeopleTour::fail(engine::Engine& engine, const std::string& why) {
    m_failure = why;
    m_stage = Stage::Done;
    release(engine);
}

void PeopleTour::release(engine::Engine& engine) {
    kit::WalkPilot::holdPadStick(engine.input(), {0, 0}, 0.0f);
    engine.input().setKey(engine::Key::F, false);
}

// m_index may reach the size of m_visits here; the stage is then Done, and step returns before it
// would use the index.
void PeopleTour::next(engine::Engine& engine) {
    m_talked.push_back(m_visits[m_index].person);
    ++m_index;
    m_stageClock.restart();
    m_routeDone = false;
    if (m_index < m_visits.size()) {
        m_stage = Stage::Walk;
        m_pilot.setPath(m_visits[m_index].route);
        return;
    }
    m_stage = Stage::Done;
    release(engine);
}

void PeopleTour::step(engine::Engine& engine) {
    if (m_stage == Stage::Done) return;
    engine::Input& input = engine.input();
    // Letting go first makes each press below last one frame, and a later press counts as a new
    // one.
    input.setKey(engine::Key::F, false);
    const float dtS = engine.time().deltaTime();
    m_sinceStart.advance(dtS);
    m_stageClock.advance(dtS);
    Scene_Game* game = engine.activeSceneName() == "Scene_Game" ? Scene_Game::TryInstance() : nullptr;
    Manager_NPC_Talking* talk = game ? Manager_NPC_Talking::TryInstance() : nullptr;
    kit::PlayerRig* rig = game && game->Player ? game->Player->getComponent<kit::PlayerRig>() : nullptr;
    // m_sinceStart is not restarted, so a scene that goes away later is waited for only within the
    // first 60 s; after that the tour fails at once.
    if (!game || !talk || !rig) {
        if (m_sinceStart.over(kSceneLimitS)) fail(engine, "the game scene never came up");
        return;
    }
    m_elapsedS += dtS;
    if (m_stage == Stage::WaitForGame) {
        // Checked before m_visits[0] and m_visits[m_index] are read.
        if (m_visits.empty()) return fail(engine, "nobody to visit");
        m_stage = Stage::Walk;
        m_stageClock.restart();
        m_pilot.setPath(m_visits[0].route);
    }
    const PersonVisit& visit = m_visits[m_index];
    engine::GameObject* person = engine.activeScene()->find(visit.person);
    if (!person) return fail(engine, visit.person + " is not in the school");
    const float deadZone =
        engine.system<kit::TouchControls>() ? engine.system<kit::TouchControls>()->padDeadZone : 0.15f;

    switch (m_stage) {
    case Stage::Walk: {
        if (const Manager_Game* gm = Manager_Game::Instance(); gm && gm->isPause)
            return fail(engine, "a screen opened on the way to " + visit.person);
        // A walker met halfway is passed by until the route is done, which keeps the start of the
        // next route where it was planned. A person without chase is talked to as soon as they are
        // in range.
        if (talk->isTalkable && talk->Talker == person && (m_routeDone || !visit.chase)) {
            kit::WalkPilot::holdPadStick(input, {0, 0}, deadZone);
            m_stage = Stage::Talk;
            m_stageClock.restart();
            // Zero makes the first Talk frame press at once.
            m_pressAtS = 0.0;
            return;
        }
        // One limit for the route and the chase after it together.
        if (m_stageClock.over(kWalkLimitS)) return fail(engine, "could not reach " + visit.person);
        const kit::WalkStatus status = m_pilot.status();
        if (!m_routeDone && status == kit::WalkStatus::Arrived) {
            m_routeDone = true;
            if (!visit.chase && !(talk->isTalkable && talk->Talker == person))
                return fail(engine, "not in " + visit.person + "'s talking range at the end of the way");
        }
        // The walkers move: head for where the person is now.
        if (m_routeDone && visit.chase && (m_stageClock.every(kReaimS) || status != kit::WalkStatus::Walking))
            m_pilot.setPath({person->transform().position()});
        // Stuck is a failure on the planned route only. During a chase it leads to a new path to
        // the person above, and kWalkLimitS ends a chase that gets nowhere.
        if (!m_routeDone && status == kit::WalkStatus::Stuck) {
            const glm::vec3 at = rig->transform().position();
            char where[64];
            std::snprintf(where, sizeof where, " at (%.1f, %.1f, %.1f)", static_cast<double>(at.x),
                          static_cast<double>(at.y), static_cast<double>(at.z));
            return fail(engine, "stuck on the way to " + visit.person + where);
        }
        kit::WalkPilot::holdPadStick(input, m_pilot.update(*rig, dtS), deadZone);
        return;
    }
    case Stage::Talk:
        if (talk->isTalking) {
            if (talk->Talker != person)
                return fail(engine, "talked to the wrong person instead of " + visit.person);
            // Timed from the start of the Talk stage, so the time the talk took to open counts
            // too.
            if (m_stageClock.over(kReadS)) {
                input.setKey(engine::Key::F, true);
                m_stage = Stage::Close;
                m_stageClock.restart();
            }
            return;
        }
        if (m_stageClock.over(kTalkLimitS)) return fail(engine, visit.person + " would not talk");
        // At 60 frames a second this presses on frames 1, 11 and 21 of the stage: after frame 1
        // the next press is due at 1/60 + 10/60 s, which frame 11 reaches.
        if (m_stageClock.reached(m_pressAtS)) {
            input.setKey(engine::Key::F, true);
            m_pressAtS = m_stageClock.seconds() + kPressAgainS;
        }
        return;
    case Stage::Close:
        // The closing press was made once, on the way into this stage; from here the tour just
        // waits for the talk to go.
        if (talk->isTalking) {
            if (m_stageClock.over(kTalkLimitS))
                return fail(engine, "the talk with " + visit.person + " stayed open");
            return;
        }
        // The mission is looked up only after the talk has closed, and a missing mission manager
        // fails the visit too.
        if (!Manager_Mission::Instance() ||
            !Manager_Mission::Instance()->CheckDoneMission(Manager_NPC_Talking::MissionOf(visit.person)))
            return fail(engine, "talking to " + visit.person + " paid no mission");
        next(engine);
        return;
    case Stage::WaitForGame:
    case Stage::Done:
        return;
    }
}

} // namespace Velmora::content::autoplay
