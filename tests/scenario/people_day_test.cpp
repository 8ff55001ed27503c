// A fresh install walks out to people in different places by stick and talk button only,
// talks to each, closes the talk, and earns each talking mission exactly once.
#include "game/game_fixture.h"

#include "content/autoplay/people_tour.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/core/SaveData.h"
#include "game/scenes/Scene_Game.h"
#include "game/scenes/Scene_Start.h"
#include "game/world/Manager_Mission.h"

namespace Velmora {
namespace {

class PeopleDayTest : public testing::GameFixture {};

TEST_F(PeopleDayTest, AFreshPlayerTalksToAWalkerASitterAndAStrollerAcrossTheGroundsOnce) {
    boot();
    engine().loadSceneNow("Scene_Init");
    for (int i = 0; i < 400 && engine().activeSceneName() != "Scene_Start"; ++i) frames(1);
    ASSERT_EQ(engine().activeSceneName(), "Scene_Start");
    frames(30);
    Scene_Start::Instance()->onTap_Btn_Start(false);
    frames(3);
    ASSERT_EQ(engine().activeSceneName(), "Scene_Game");

    using content::autoplay::PersonVisit;
    auto everyone = content::autoplay::PeopleTour::everyone();
    auto visit = [&](const std::string& name) {
        for (const PersonVisit& v : everyone)
            if (v.person == name) return v;
        return PersonVisit{};
    };
    // From the entrance: the headmaster strolling before it, the rapper on his bench, and
    // the robber wandering the visitor car park; then the headmaster again.
    std::vector<PersonVisit> tour = {visit("Kouchou_AI"), visit("Jones_AI"), visit("Rapper_AI_Sit"), visit("Robber_AI")};
    tour.push_back({"Kouchou_AI", {{-20, 50.03f, 137}, {0, 50.03f, 140}}});
    content::autoplay::PeopleTour pilot(tour);
    for (int i = 0; i < 60 * 400 && !pilot.finished(); ++i) {
        pilot.step(engine());
        frames(1);
    }
    ASSERT_TRUE(pilot.cleared()) << pilot.failure();
    const int medal = *store().tryLoad<std::int32_t>("medal", SaveData::Settings(SaveFile::Mny));
    EXPECT_EQ(medal, 5000 + 4 * 1000) << "four missions, the second talk with the headmaster pays nothing";
    for (const char* id : {"0025", "0024", "0026", "0027"})
        EXPECT_TRUE(Manager_Mission::Instance()->CheckDoneMission(id)) << id;
}

} // namespace
} // namespace Velmora
