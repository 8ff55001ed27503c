/*
 * Takes the player from wherever he stands near the school to a running lesson, through the same
 * buttons and stick a player would use. Called once a frame, step() advances a chain of stages
 * that runs forward only: medals, walk, class choice, acceptance, with a detour over the pause
 * screen when the medals fall short and debug is on. Taps are queued after the tick and fed to the
 * input by beforeTick(), so the two calls must alternate. The frame and tap counters belong to the
 * current stage and start from zero at each change.
 */
#include "content/autoplay/desk_booking.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/driving/Controller_UI_Reception.h"
#include "game/scenes/Scene_Game.h"
#include "kit/controls/touch_controls.h"
#include "kit/rig/player_rig.h"
#include "kit/save/save_store.h"

namespace Velmora::content::autoplay {

namespace {

// Limits are counted in frames, not seconds: 2400 for the walk and 600 for a screen, which is 40 s
// and 10 s at 60 frames a second.
constexpr int kWalkFramesMax = 60 * 40;
constexpr int kScreenFramesMax = 60 * 10;
constexpr int kMostGifts = 10;
// Indexed by the car class, so the class handed to the constructor must be 0, 1 or 2.
const char* const kClassNames[] = {"entry", "medium", "sports"};

// Read afresh from the save at each call, so a gift shows up here as soon as it is stored. No
// saved value counts as zero medals.
int balance() {
    return SaveData::Load(SaveKeys::medal).value_or(0);
}

const engine::GameObject* button(engine::Engine& engine, const char* name) {
    engine::Scene* scene = engine.activeScene();
    return scene ? scene->find(name) : nullptr;
}

bool shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

} // namespace

// Clearing m_taps matters because two stages share it: TapGift counts gifts with it, ChooseClass
// counts arrows.
void DeskBooking::next(Stage stage) {
    m_stage = stage;
    m_stageFrames = 0;
    m_taps = 0;
}

// The stick is let go before reporting, or a failed walk would leave it pushed over.
DeskBooking::Status DeskBooking::fail(engine::Engine& engine, std::string why) {
    letGo(engine);
    m_why = std::move(why);
    return Status::Failed;
}

void DeskBooking::letGo(engine::Engine& engine) {
    m_walk.stop();
    const kit::TouchControls* controls = engine.system<kit::TouchControls>();
    kit::WalkPilot::holdPadStick(engine.input(), {0, 0}, controls ? controls->padDeadZone : 0.15f);
}

DeskBooking::Status DeskBooking::step(engine::Engine& engine) {
    Scene_Game* game = Scene_Game::TryInstance();
    Controller_UI_Reception* reception = Controller_UI_Reception::TryInstance();
    const Manager_Game* gm = Manager_Game::Instance();
    if (!game || !reception || !gm) return fail(engine, "the game scene has no reception");
    // Counted before the switch, so a stage sees 1 on its first frame. The test % 60 == 10 then
    // taps on frames 10, 70, 130 and so on up to 550, ten tries before the limit of 600 is passed.
    ++m_stageFrames;
    const std::string className = kClassNames[m_carClass];
    const int price = reception->PriceOf(m_carClass);
    switch (m_stage) {
    case Stage::CountMedals:
        if (balance() >= price) {
            next(Stage::WalkToDesk);
        } else if (!m_debug) {
            return fail(engine, "not enough medals to book the " + className + " class (" + std::to_string(balance()) +
                                    " of " + std::to_string(price) + "; --debug adds the gift)");
        } else {
            engine::Log::info("autoplay: " + std::to_string(balance()) + " medals of " + std::to_string(price) +
                              "; tapping the debug gift on the pause screen");
            next(Stage::OpenPause);
        }
        break;
    case Stage::OpenPause:
        if (gm->isPause && shown(game->UI_Pause)) next(Stage::TapGift);
        else if (m_stageFrames > kScreenFramesMax) return fail(engine, "the pause screen did not open");
        else if (m_stageFrames % 60 == 10) m_tap.tap(button(engine, "Btn_Pause"));
        break;
    case Stage::TapGift:
        // One tap at a time, each let to land before the balance is read again.
        if (m_tap.busy() || m_stageFrames % 20 != 10) break;
        // The balance is tested before the tap count, so the medals from the tenth gift are still
        // counted before giving up.
        if (balance() >= price) {
            next(Stage::ClosePause);
        } else if (m_taps >= kMostGifts) {
            return fail(engine, "the debug gift did not bring the medals to " + std::to_string(price));
        } else if (m_tap.tap(game->Btn_Debug_Medals)) {
            ++m_taps;
            engine::Log::info("autoplay: tapped the debug gift \"+5000\"");
        } else {
            return fail(engine, "the pause screen shows no \"+5000\" (debug mode is off)");
        }
        break;
    case Stage::ClosePause:
        if (!gm->isPause) next(Stage::WalkToDesk);
        else if (m_stageFrames > kScreenFramesMax) return fail(engine, "the pause screen did not close");
        else if (m_stageFrames % 60 == 10) m_tap.tap(button(engine, "Btn_Resume"));
        break;
    case Stage::WalkToDesk: return walkToDesk(engine);
    case Stage::ChooseClass:
        // The screen as the player meets it: settled first, then one arrow at a time.
        if (m_tap.busy() || m_stageFrames < 30 || m_stageFrames % 20 != 10) break;
        // The first look falls on frame 30, then on 50, 70 and so on. The class is compared before
        // the taps are counted, so the third arrow tap still gets its result checked.
        if (reception->curCarNum == m_carClass) next(Stage::Accept);
        else if (m_taps >= 3) return fail(engine, "the reception does not offer the " + className + " class");
        else if (m_tap.tap(button(engine, "Btn_Right"))) ++m_taps;
        else return fail(engine, "the reception shows no class arrow");
        break;
    case Stage::Accept:
        // Tested ahead of the limit, so a lesson that starts on the very last frame is still a
        // booking. The lesson flag is the proof, not the tap on the button.
        if (game->isLesson) {
            engine::Log::info("autoplay: booked a lesson with the " + className + " class car");
            return Status::Booked;
        }
        if (m_stageFrames > kScreenFramesMax) return fail(engine, "the reception did not book the lesson");
        if (m_stageFrames % 60 == 10) m_tap.tap(button(engine, "Accept_Btn"));
        break;
    }
    return Status::Running;
}

// Into the school and the desk's volume on the stick, which opens the screen as it does for
// a player.
DeskBooking::Status DeskBooking::walkToDesk(engine::Engine& engine) {
    // Dereferenced without a test because step() has already returned if there is no game scene.
    Scene_Game& game = *Scene_Game::TryInstance();
    if (shown(game.UI_Reception)) {
        letGo(engine);
        engine::Log::info("autoplay: at the reception");
        next(Stage::ChooseClass);
        return Status::Running;
    }
    engine::GameObject* body = game.Player;
    const kit::PlayerRig* rig = body ? body->getComponent<kit::PlayerRig>() : nullptr;
    const engine::GameObject* desk = engine.find("Reception_Trigger");
    if (!rig || !desk) return fail(engine, "no player or no reception desk in the school");
    // Checked on every frame of the walk, not just at its start, so a player carried off beyond 30
    // m also ends it.
    if (glm::distance(body->transform().position(), desk->transform().position()) > 30.0f)
        return fail(engine, "the player stands too far from the reception to walk there");
    // Read before this frame's update, so it judges the outcome of the frame before.
    if (m_walk.status() == kit::WalkStatus::Stuck || m_stageFrames > kWalkFramesMax)
        return fail(engine, "the walk to the reception got stuck");
    // The path is set while the pilot is idle, normally once. The first two points lie on either
    // side of the entrance at z 152, so the player goes through it squarely before turning for the
    // desk. All points take the body's own height.
    if (m_walk.status() == kit::WalkStatus::Idle) {
        // Through entrance A (x 0, z 152) and along the hall to the desk.
        const glm::vec3 d = desk->transform().position();
        const float floorY = body->transform().position().y;
        m_walk.setPath({{0, floorY, 149.5f}, {0, floorY, 153.5f}, {d.x, floorY, d.z}});
    }
    const kit::TouchControls* controls = engine.system<kit::TouchControls>();
    kit::WalkPilot::holdPadStick(engine.input(), m_walk.update(*rig, engine.time().deltaTime()),
                                 controls ? controls->padDeadZone : 0.15f);
    return Status::Running;
}

} // namespace Velmora::content::autoplay
