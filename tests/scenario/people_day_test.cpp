// A fresh install walks to people in different places by stick and talk button only (one
// strolling, one seated, one upstairs), talks to each, closes the talk, and earns each
// talking mission exactly once.
#include "game/game_fixture.h"

#include "content/autoplay/people_tour.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/core/SaveData.h"
#include "game/scenes/Scene_Game.h"
#include "game/scenes/Scene_Start.h"
#include "game/world/Manager_Mission.h"

namespace Velmora {
namespace {

class PeopleDayTest : public testing::GameFixture {};

TEST_F(PeopleDayTest, AFreshPlayerTalksToAWalkerASitterAndSomeoneUpstairsEachPayingOnce) {
    boot();
    engine().loadSceneNow("Scene_Init");
    for (int i = 0; i < 400 && engine().activeSceneName() != "Scene_Start"; ++i)
        frames(1);
    ASSERT_EQ(engine().activeSceneName(), "Scene_Start");
    frames(30);
    Scene_Start::Instance()->onTap_Btn_Start(false);
    frames(3);
    ASSERT_EQ(engine().activeSceneName(), "Scene_Game");

    using content::autoplay::PersonVisit;
    const auto everyone = content::autoplay::PeopleTour::everyone();
    auto visit = [&](const std::string& name) {
        for (const PersonVisit& v : everyone)
            if (v.person == name) return v;
        return PersonVisit{};
    };
    // Jones strolling the forecourt, the rapper on his bench, then in through entrance A and
    // up the stairs to Yuki on the 2nd floor, whom the player greets twice.
    const float in = 50.06f, up = 53.61f;
    PersonVisit yuki = visit("Yuki_AI");
    yuki.route.insert(yuki.route.begin(),
                      {{-20, 50.03f, 146}, {0, 50.03f, 148}, {0, 50.03f, 151}, {0, in, 152.9f}});
    std::vector<PersonVisit> tour = {
        visit("Jones_AI"), visit("Rapper_AI_Sit"), yuki, {"Yuki_AI", {{25, up, 164.5f}}}};
    content::autoplay::PeopleTour pilot(tour);
    for (int i = 0; i < 60 * 400 && !pilot.finished(); ++i) {
        pilot.step(engine());
        frames(1);
    }
    ASSERT_TRUE(pilot.cleared()) << pilot.failure();
    EXPECT_GT(Scene_Game::Instance()->Player->transform().position().y, 53.0f) << "upstairs";
    Manager_Mission& missions = *Manager_Mission::Instance();
    for (const char* id : {"0024", "0026", "0031"})
        EXPECT_TRUE(missions.CheckDoneMission(id)) << id;
    // Every medal earned on the way: the three talks once each, and the doors and stairs.
    int expected = 5000;
    for (const auto& row : missions.MissionList)
        if (missions.CheckDoneMission(row[0])) expected += std::stoi(row[3]);
    EXPECT_EQ(*store().tryLoad<std::int32_t>("medal", SaveData::Settings(SaveFile::Mny)), expected)
        << "the second talk with Yuki paid nothing";
}

} // namespace
} // namespace Velmora
