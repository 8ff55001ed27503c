// The school's people in the game scene: which line each one says before and after the
// reception was used, a talk opened by the talk button and closed by its panel, the pause or
// the talker going away, the talking missions paid once, a seated person turning back to its
// seat, overlapping talking ranges, and people switched off far from the school.
#include "game/game_fixture.h"

#include <cmath>
#include <set>
#include <string>

#include "content/world/school_people.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/core/Manager_Game.h"
#include "game/core/SaveData.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Controller_Player.h"
#include "game/world/Manager_Mission.h"
#include "game/world/Manager_NPC.h"
#include "game/world/Manager_NPC_Talking.h"
#include "kit/rig/follow_camera.h"
#include "kit/rig/player_rig.h"
#include "kit/wander/npc_wander.h"

namespace Velmora {
namespace {

// Returns the smaller angle between two yaws in degrees, so 359 and 1 count as close. For 350 and
// 10 the difference is 340, fmod leaves 340, and the smaller of 340 and 20 is 20. Whole turns drop
// out as well, so -90 and 270 have a gap of 0.
float yawGap(float a, float b) {
    const float d = std::fmod(std::abs(a - b) + 360.0f, 360.0f);
    return std::min(d, 360.0f - d);
}

// The helpers dereference the singletons and the scene lookups without a check. A test has to call
// enterGame before using them, and a misspelt object name is undefined behaviour rather than a
// failed expectation.
class PeopleTest : public testing::GameFixture {
  protected:
    // Goes through Scene_Init before Scene_Game and gives each scene two frames to run. The
    // Scene_Game instance is only read after that, so the returned reference belongs to the scene
    // just loaded.
    Scene_Game& enterGame(const std::string& language = "English") {
        boot(language);
        engine().loadSceneNow("Scene_Init");
        frames(2);
        engine().loadSceneNow("Scene_Game");
        frames(2);
        return *Scene_Game::Instance();
    }
    Manager_NPC_Talking& talk() { return *Manager_NPC_Talking::Instance(); }
    engine::GameObject& person(std::string_view name) { return *engine().activeScene()->find(name); }
    // Dereferences the loaded value directly, so it may only be called while a balance is stored.
    // A missing one does not read as 0.
    int medals() { return *store().tryLoad<std::int32_t>("medal", SaveData::Settings(SaveFile::Mny)); }
    // Counts every time the clip stands in the audio log, with no reset, so a test has to compare
    // with a count taken before its own action.
    int played(const std::string& clip) {
        int n = 0;
        for (const auto& p : audio().played())
            n += p.clip == clip;
        return n;
    }
    // Puts the player beside a person (facing away), where a walk would bring it.
    void standBeside(std::string_view name, glm::vec3 offset = {1.2f, 0.0f, 0.0f}) {
        engine::GameObject& who = person(name);
        // A walker is halted first so that it cannot stroll out of range during the frames below;
        // a person without the wander component is left as it is. Nothing here starts the walk
        // again, so a test that cares about walking must call resumeMovement itself.
        if (auto* wander = who.getComponent<kit::NpcWander>()) wander->stopMovement();
        // The offset is added in world axes, whatever way the person faces, and the player always
        // ends up with yaw 0.
        Scene_Game::Instance()->Player->getComponent<kit::PlayerRig>()->teleport(
            who.transform().position() + offset, 0);
        frames(3);
    }
    // The key is down for one frame and up for the next, so a second call counts as a new press.
    // The same key opens a talk and closes an open one, which is why tests call this in pairs.
    void pressTalk() {
        engine().input().setKey(engine::Key::F, true);
        frames(1);
        engine().input().setKey(engine::Key::F, false);
        frames(1);
    }
};

TEST_F(PeopleTest, EachPersonSaysALineOfItsOwnTableByTheReceptionRule) {
    enterGame();
    Manager_NPC_Talking& t = talk();
    ASSERT_EQ(t.Talkers().size(), 13u);
    // The pass before the reception has to come first, because mission 0001 stays done once it is
    // set.
    for (bool receptionUsed : {false, true}) {
        if (receptionUsed) Manager_Mission::Instance()->SetDoneMission("0001");
        for (const auto& info : t.Talkers()) {
            SCOPED_TRACE(std::string(info.objectName) + (receptionUsed ? " after the reception" : " before"));
            // The talker is set directly instead of walking up to each person, since the line is
            // picked for whoever Talker points at.
            t.Talker = &person(info.objectName);
            EXPECT_FALSE(t.SpeakerName(info.objectName).empty());
            std::set<int> rows;
            // Many calls are made because the comparison below is exact: it fails for a row that
            // should not have come up and also for an allowed row that never did.
            for (int i = 0; i < 60; ++i) {
                const std::string line = t.Talking();
                // Column 1 is compared because enterGame was called with its default, English. The
                // row stays -1 when the text matches no row, which ends the test with the text in
                // the message.
                int row = -1;
                for (std::size_t r = 0; r < info.table->size(); ++r)
                    if ((*info.table)[r][1] == line) row = static_cast<int>(r);
                ASSERT_GE(row, 0) << "not an English line of the table: " << line;
                rows.insert(row);
            }
            const int n = static_cast<int>(info.table->size());
            std::set<int> expected;
            const bool sendsToReception = info.rule == Manager_NPC_Talking::LineRule::Reception;
            // With a table of four rows, a person under the Reception rule may say only row 0
            // before the reception was used and rows 1 to 3 after it. Everyone else may say rows 0
            // to 3 in both passes.
            for (int r = sendsToReception && receptionUsed ? 1 : 0;
                 r < (sendsToReception && !receptionUsed ? 1 : n); ++r)
                expected.insert(r);
            EXPECT_EQ(rows, expected);
        }
    }
    EXPECT_EQ(t.dl_Tatsumi.size(), 4u);
    EXPECT_EQ(t.dl_Yui_AI.size(), 4u);
    // The third column has the same word in each row of each talker's table, so a row given its
    // own text there has to change this check too.
    for (const auto& info : t.Talkers())
        for (const auto& row : *info.table)
            EXPECT_EQ(row[2], "中国語");
    t.Talker = &person("Manager_NPC");
    EXPECT_EQ(t.Talking(), "") << "a talker outside the table says nothing";
}

TEST_F(PeopleTest, JapaneseTatsumiSendsAFirstTimerToTheReception) {
    enterGame("Japanese");
    talk().Talker = &person("Tatsumi_AI");
    // Mission 0001 is not done here, which leaves this talker a single line, so every call must
    // return it.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(talk().Talking(), "初めて？まずは受付をしないとね。");
    EXPECT_EQ(talk().SpeakerName("Kouchou_AI"), "オッサン");
}

// Holds three talks with one person, ended by the panel button, the talk key and Esc in turn. The
// order matters: only the first talk may pay, and the second is measured against the same starting
// balance.
TEST_F(PeopleTest, TheTalkButtonOpensATalkAndTheSecondTalkPaysNothing) {
    Scene_Game& game = enterGame();
    engine::GameObject& jones = person("Jones_AI");
    standBeside("Jones_AI");
    ASSERT_TRUE(talk().isTalkable);
    ASSERT_EQ(talk().Talker, &jones);
    engine::GameObject* cue = nullptr;
    for (engine::Transform* child : jones.transform().children())
        if (child->gameObject().name() == "TalkCue") cue = &child->gameObject();
    ASSERT_NE(cue, nullptr);
    EXPECT_TRUE(cue->activeSelf()) << "the bubble shows who can be spoken to";
    ASSERT_NE(talk().TalkButton, nullptr);
    // Taken while someone is in range and no talk is open, to compare with the button's colour
    // during the talk.
    const glm::vec4 lit = talk().TalkButton->color;
    // standBeside left the walker stopped. It is set going again so that the stop checked during
    // the talk comes from the talk itself.
    jones.getComponent<kit::NpcWander>()->resumeMovement();
    const int before = medals();

    pressTalk();
    ASSERT_TRUE(talk().isTalking);
    EXPECT_TRUE(game.UI_Talk->activeSelf());
    EXPECT_FALSE(game.UI_CF2->activeSelf());
    EXPECT_FALSE(game.UI_ToolTip->activeSelf());
    EXPECT_FALSE(cue->activeSelf());
    EXPECT_TRUE(jones.getComponent<kit::NpcWander>()->isStopped());
    EXPECT_NE(talk().TalkButton->color, lit) << "the [A] button is lit only while someone can be spoken to";
    EXPECT_NE(talk().Talk_Text->text, "");
    // Both must face each other. Yaw 0 looks along +z and 90 along +x, hence atan2(x, z). With the
    // player 1.2 to the +x side, the person's yaw is about 90 and the player's about -90. The
    // positions are read now because the person was walking until the talk opened.
    const glm::vec3 toPlayer = game.Player->transform().position() - jones.transform().position();
    EXPECT_LT(yawGap(jones.transform().yawDeg(), glm::degrees(std::atan2(toPlayer.x, toPlayer.z))), 1.0f);
    EXPECT_LT(yawGap(game.Player->transform().yawDeg(), glm::degrees(std::atan2(-toPlayer.x, -toPlayer.z))),
              1.0f);
    // Holding the walking key for 30 frames may shift the player by less than 0.05, which leaves
    // room for a little settling but not for a step.
    const glm::vec3 stand = game.Player->transform().position();
    engine().input().setKey(engine::Key::W, true);
    frames(30);
    engine().input().setKey(engine::Key::W, false);
    EXPECT_LT(glm::distance(stand, game.Player->transform().position()), 0.05f) << "no walking off mid-talk";
    // Nor riding off: a car within reach stays parked until the talk is over.
    engine::GameObject& car = *engine().activeScene()->find("Car_Pink");
    car.transform().setPosition(game.Player->transform().position() + glm::vec3(0, 0, 2.5f));
    engine().input().setKey(engine::Key::E, true);
    frames(1);
    engine().input().setKey(engine::Key::E, false);
    frames(1);
    EXPECT_FALSE(Controller_Player::Instance()->isDriving);
    EXPECT_TRUE(talk().isTalking);
    // Takes the car out of reach again so that the rest of the test does not run beside it.
    car.transform().setPosition(car.transform().position() + glm::vec3(0, 0, 30.0f));
    frames(2);

    // The panel's button closes it: the person walks on, the mission pays once.
    engine().activeScene()->find("Btn_Talk_Close")->getComponent<engine::UiButton>()->onClick();
    // The walking controls and the person's walk get 25 frames to come back, so this does not
    // demand that they return in the same frame as the click.
    frames(25);
    EXPECT_FALSE(talk().isTalking);
    EXPECT_FALSE(game.UI_Talk->activeSelf());
    EXPECT_TRUE(game.UI_CF2->activeSelf()) << "the walking controls come back";
    EXPECT_FALSE(jones.getComponent<kit::NpcWander>()->isStopped());
    EXPECT_TRUE(Manager_Mission::Instance()->CheckDoneMission("0024"));
    EXPECT_EQ(medals(), before + 1000);

    // Again, with the talk button closing it this time.
    standBeside("Jones_AI");
    // The person walked on after the last talk, so the player had to be put beside it again before
    // this press could find a talker.
    pressTalk();
    ASSERT_TRUE(talk().isTalking);
    pressTalk();
    EXPECT_FALSE(talk().isTalking);
    EXPECT_EQ(medals(), before + 1000) << "the second talk pays nothing";

    // Esc closes the talk rather than opening the pause screen.
    standBeside("Jones_AI");
    pressTalk();
    ASSERT_TRUE(talk().isTalking);
    engine().input().setKey(engine::Key::Escape, true);
    frames(1);
    engine().input().setKey(engine::Key::Escape, false);
    frames(1);
    EXPECT_FALSE(talk().isTalking);
    EXPECT_FALSE(Manager_Game::Instance()->isPause);
}

// The home button stays on screen while someone talks: its question opens over the talk
// panel, whole, and answers there; yes ends the talk where the player is sent home.
TEST_F(PeopleTest, TheHomeQuestionOpensOverTheTalkPanelAndEndsTheTalk) {
    Scene_Game& game = enterGame();
    // This test taps at screen positions and checks what is drawn on top, so the splash is ended
    // before it starts.
    engine().splash().skip();
    standBeside("Jones_AI");
    pressTalk();
    ASSERT_TRUE(talk().isTalking);
    // Looks the button up and measures it at the moment of the call, so the accept button is
    // measured only once its card is open.
    const auto middle = [&](const char* name) {
        return engine::UiSystem::screenBox(*engine().activeScene()->find(name)->getComponent<engine::UiRect>()).center();
    };
    tapAt(middle("Btn_GoHome"));
    frames(1);
    const engine::GameObject& card = *engine().activeScene()->find("GoHome_Card");
    ASSERT_TRUE(card.activeInHierarchy());
    // Each box drawn over the card gives its own failure with its corners; an empty list passes.
    for (const engine::UiBox& b : drawnOver(card))
        ADD_FAILURE() << "drawn over the question: (" << b.min.x << ", " << b.min.y << ") to (" << b.max.x << ", "
                      << b.max.y << ")";
    EXPECT_TRUE(talk().isTalking) << "the talk waits for the answer";
    tapAt(middle("Btn_Accept"));
    frames(2);
    EXPECT_FALSE(card.activeInHierarchy());
    EXPECT_FALSE(talk().isTalking);
    EXPECT_FALSE(game.UI_Talk->activeSelf());
}

TEST_F(PeopleTest, NobodyInRangeRefusesOncePerPress) {
    enterGame();
    // The sound may have been played before, so only the difference counts. The key reaches all
    // thirteen people at once, and a refusal given by each of them would add 13 instead of 1.
    const int refused = played("se2");
    pressTalk();
    EXPECT_FALSE(talk().isTalking);
    EXPECT_EQ(played("se2"), refused + 1) << "one press, one refusal, however many people listen";
}

TEST_F(PeopleTest, RinTurnsToThePlayerAndBackToHerSeatKeepingTheOtherAngles) {
    Scene_Game& game = enterGame();
    engine::GameObject& rin = person("Rin_AI_Sit");
    // Pitch and roll are given values other than zero before the talk opens, so that a turn back
    // which restored only the yaw, or cleared the other two, would show up below.
    rin.transform().setLocalEulerDeg({4.0f, 10.0f, -3.0f});
    // From this side the player lies at a yaw of about -75 (atan2 of -1.5 and 0.4), some 85
    // degrees from the seat's 10, so the turn cannot pass by chance.
    standBeside("Rin_AI_Sit", {-1.5f, 0.0f, 0.4f});
    pressTalk();
    ASSERT_TRUE(talk().isTalking);
    const glm::vec3 toPlayer = game.Player->transform().position() - rin.transform().position();
    EXPECT_LT(yawGap(rin.transform().yawDeg(), glm::degrees(std::atan2(toPlayer.x, toPlayer.z))), 1.0f);
    pressTalk();
    // Read straight after the closing press, with no extra frames, so the turn back has to be
    // finished by then.
    const glm::vec3 euler = rin.transform().localEulerDeg();
    EXPECT_NEAR(euler.x, 4.0f, 0.01f);
    EXPECT_NEAR(euler.y, 10.0f, 0.01f);
    EXPECT_NEAR(euler.z, -3.0f, 0.01f);
    EXPECT_TRUE(Manager_Mission::Instance()->CheckDoneMission("0029"));
}

// Ends a talk in three ways that never touch the panel's button. The cases share one scene, so
// each uses a different person with its own mission, and each close can pay its first and only
// 1000.
TEST_F(PeopleTest, PausingOrLosingTheTalkerClosesTheTalkAndPaysOnce) {
    Scene_Game& game = enterGame();
    struct Case {
        const char* person;
        const char* mission;
        const char* how;
    };
    const Case cases[] = {{"Yuna_AI", "0023", "pause"},
                          {"Robber_AI", "0027", "switched off"},
                          {"Tatsumi_AI", "0021", "carried away"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        standBeside(c.person);
        // Counted once there: a door the walk passes through pays its own mission.
        const int before = medals();
        pressTalk();
        ASSERT_TRUE(talk().isTalking);
        // Copied into a std::string so that the comparisons below are made on the text and not on
        // pointers. The last case moves the player away, not the person.
        const std::string how = c.how;
        if (how == "pause")
            game.SetPause();
        else if (how == "switched off")
            person(c.person).setActive(false);
        else
            game.Reset_PlayerPos();
        frames(2);
        EXPECT_FALSE(talk().isTalking);
        EXPECT_FALSE(game.UI_Talk->activeSelf());
        EXPECT_TRUE(Manager_Mission::Instance()->CheckDoneMission(c.mission));
        EXPECT_EQ(medals(), before + 1000);
        // SetPause works as a toggle: the second call ends the pause. It has to come before the
        // last checks, which expect the walking controls to be back.
        if (how == "pause") {
            EXPECT_FALSE(game.UI_CF2->activeSelf()) << "the pause screen keeps the controls hidden";
            game.SetPause();
        }
        if (how == "switched off") {
            EXPECT_FALSE(talk().isTalkable) << "a hidden person cannot be spoken to";
            // The lookup by name has to find the person while it is switched off. It is switched
            // on again here so that its walk can be checked after the wait.
            person(c.person).setActive(true);
        }
        frames(25);
        EXPECT_TRUE(game.UI_CF2->activeSelf());
        EXPECT_FALSE(person(c.person).getComponent<kit::NpcWander>()->isStopped()) << "no frozen person";
    }
}

TEST_F(PeopleTest, OverlappingRangesKeepTheFirstTalkerAndHandOverWhenItLeaves) {
    Scene_Game& game = enterGame();
    engine::GameObject& yuna = person("Yuna_AI");
    engine::GameObject& jones = person("Jones_AI");
    // Stopped by hand, because standBeside halts only the person it is given and this one must
    // hold the spot it is moved to below.
    jones.getComponent<kit::NpcWander>()->stopMovement();
    standBeside("Yuna_AI");
    // The player stands 1.2 from Yuna, so a place 2.4 from her on the same side puts Jones 1.2
    // from the player too. With both equally near, only the order of entering can decide.
    jones.transform().setPosition(yuna.transform().position() + glm::vec3(2.4f, 0, 0));
    frames(3);
    EXPECT_EQ(talk().Talker, &yuna) << "the first range entered gives the talker";
    // Only the person moves; the player stays put and enters no new range, so the other talker
    // must be remembered from before.
    yuna.transform().setPosition(yuna.transform().position() + glm::vec3(-20.0f, 0, 0));
    frames(3);
    EXPECT_TRUE(talk().isTalkable);
    EXPECT_EQ(talk().Talker, &jones) << "still beside Jones after Yuna walked off";
    pressTalk();
    EXPECT_TRUE(talk().isTalking);
    pressTalk();
    // The finished mission tells whom the talk was really with: 0024 belongs to Jones and 0023 to
    // Yuna.
    EXPECT_TRUE(Manager_Mission::Instance()->CheckDoneMission("0024"));
    EXPECT_FALSE(Manager_Mission::Instance()->CheckDoneMission("0023"));
    (void)game;
}

TEST_F(PeopleTest, PeopleAreSwitchedOffBeyondEightyMetresAndNotWhilePaused) {
    enterGame();
    Manager_NPC& npc = *Manager_NPC::Instance();
    ASSERT_EQ(npc.Emerald_School.size(), 13u);
    ASSERT_NE(npc.Emerald_School_Base, nullptr);
    // An empty object stands in for the camera, so the distance can be set exactly without moving
    // the player.
    engine::GameObject& probe = engine().activeScene()->createObject("CameraProbe");
    npc.MainCamera = &probe;
    const glm::vec3 base = npc.Emerald_School_Base->transform().position();
    struct Step {
        float distanceM;
        bool paused;
        bool shown;
        int switchLines; // log lines written by this step
    };
    // The steps build on each other, as a line is logged only when people are switched. At 80.0
    // they still show, 80.1 hides them with one line, and 120 finds them hidden and logs nothing.
    // Coming back to 10 while paused changes nothing, the same distance unpaused shows them with
    // one line, and 200 while paused leaves them shown.
    const Step steps[] = {{79.9f, false, true, 0},   {80.0f, false, true, 0}, {80.1f, false, false, 1},
                          {120.0f, false, false, 0}, {10.0f, true, false, 0}, {10.0f, false, true, 1},
                          {200.0f, true, true, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.distanceM);
        // Only the flag is set, not the whole pause screen, so the distance is the one other thing
        // that changes between steps.
        Manager_Game::Instance()->isPause = s.paused;
        probe.transform().setPosition(base + glm::vec3(0, 0, -s.distanceM));
        // Made anew for each step, so the count covers only the frame that follows.
        engine::ScopedLogCapture log;
        frames(1);
        EXPECT_EQ(log.sink.count("Manager_NPC;"), s.switchLines);
        for (engine::GameObject* p : npc.Emerald_School)
            EXPECT_EQ(p->activeSelf(), s.shown) << p->name();
    }
    // The last step leaves the flag set, so it is cleared before the test ends.
    Manager_Game::Instance()->isPause = false;
}

TEST_F(PeopleTest, EveryPersonStandsWithinReachOfTheSchoolOnSomething) {
    enterGame();
    const glm::vec3 base = person("SchoolBuilding_Base").transform().position();
    for (const auto& plan : content::world::schoolPeople()) {
        SCOPED_TRACE(std::string(plan.name));
        engine::GameObject& p = person(plan.name);
        EXPECT_EQ(p.tag(), "Emerald_School");
        EXPECT_LT(glm::distance(p.transform().position(), base), 75.0f);
        auto* wander = p.getComponent<kit::NpcWander>();
        // A person has the wander component exactly when its plan is not seated. The floor check
        // below therefore covers the walkers only.
        EXPECT_EQ(wander == nullptr, plan.seated);
        if (wander) {
            EXPECT_TRUE(wander->floorUnder(p.transform().position()));
        }
    }
}

// Walking past behind someone, the player stays in view: the follow camera keeps its distance
// and draws whoever stands in between faint, and solid again once the player has walked on.
TEST_F(PeopleTest, SomeoneBetweenTheCameraAndThePlayerIsDrawnFaint) {
    enterGame();
    const engine::GameObject& eye = *engine().activeScene()->find("Main Camera");
    const auto* follow = eye.getComponent<kit::FollowCamera>();
    ASSERT_NE(follow, nullptr);
    engine::GameObject& sitter = person("Rapper_AI_Sit"); // on the bench, facing the camera
    // Held by reference, so the alpha read further down is the current one each time.
    const engine::MeshRenderer& look = *sitter.findChild("Model")->getComponent<engine::MeshRenderer>();
    standBeside("Rapper_AI_Sit", {0.0f, 0.0f, 0.8f}); // right behind the bench
    // The follow distance is measured from a point 1.5 above the player's feet, not from the feet.
    const glm::vec3 pivot = Scene_Game::Instance()->Player->transform().position() + glm::vec3(0, 1.5f, 0);
    // The player stands 0.8 further along +z than the sitter, so a camera with a smaller z than
    // the sitter has the sitter in between. Without this the checks below would prove nothing.
    ASSERT_LT(eye.transform().position().z, sitter.transform().position().z) << "the camera looks past the sitter";
    EXPECT_NEAR(glm::distance(eye.transform().position(), pivot), follow->distanceM, 0.05f);
    EXPECT_TRUE(follow->seesThrough(sitter));
    EXPECT_LT(look.material.color.a, 0.5f);

    // Two units to the side the sitter no longer blocks the view, and the full alpha must be back
    // within the three frames standBeside runs.
    standBeside("Rapper_AI_Sit", {-2.0f, 0.0f, 0.8f});
    EXPECT_FALSE(follow->seesThrough(sitter));
    EXPECT_FLOAT_EQ(look.material.color.a, 1.0f);
}

} // namespace
} // namespace Velmora
