// The repeat rewards on their own: the lookup of a course's row, and a payment with and
// without a balance to pay into.
#include "game_fixture.h"

#include "game/core/SaveData.h"
#include "game/scenes/RepeatRewards.h"

namespace Velmora {
namespace {

// Find gives the index of the row in the list, or -1 when no row carries the id.
TEST(RepeatRewardsTest, TheLastRowOfAnIdCountsAndUnknownIdsHaveNone) {
    const kit::StringGrid list = RepeatRewards::List();
    EXPECT_EQ(RepeatRewards::Find(list, "013"), 0);
    EXPECT_EQ(RepeatRewards::Find(list, "020"), 4);
    // Ids are compared as whole text, so "13" does not find the row of "013".
    for (const char* id : {"015", "017", "", "13"}) EXPECT_EQ(RepeatRewards::Find(list, id), -1) << id;
    // Row 1 has no cells at all, and the search has to get past it. "014" stands in rows 0 and 2,
    // and the later one is the answer.
    const kit::StringGrid doubled = {{"014", "1"}, {}, {"014", "2"}, {"013", "3"}};
    EXPECT_EQ(RepeatRewards::Find(doubled, "014"), 2);
}

class RepeatRewardsPayTest : public testing::GameFixture {};

TEST_F(RepeatRewardsPayTest, PaysIntoTheBalanceAndRefusesWithoutOne) {
    boot();
    engine().loadSceneNow("Scene_Init"); // the sound manager, no game scene
    ASSERT_FALSE(store().keyExists("medal", SaveData::Settings(SaveFile::Mny)));
    const kit::StringGrid list = RepeatRewards::List();
    EXPECT_EQ(RepeatRewards::Pay(list, "019"), std::nullopt) << "no balance yet";
    EXPECT_EQ(plays("se2"), 1);
    EXPECT_FALSE(store().keyExists("medal", SaveData::Settings(SaveFile::Mny))) << "a refusal makes no balance";

    store().save("medal", std::int32_t{1000}, SaveData::Settings(SaveFile::Mny));
    // Pay returns the new balance, not the amount paid: 1000 held plus 20000 for "019" makes
    // 21000.
    EXPECT_EQ(RepeatRewards::Pay(list, "019"), 21000);
    EXPECT_EQ(store().load<std::int32_t>("medal", SaveData::Settings(SaveFile::Mny)), 21000);
    EXPECT_EQ(plays("se7"), 1);
    EXPECT_EQ(events->count("Lesson_Reward"), 1);
    // A balance exists by now, so this refusal comes from the missing row alone.
    EXPECT_EQ(RepeatRewards::Pay(list, "015"), std::nullopt) << "a course without a row pays nothing";
    EXPECT_EQ(store().load<std::int32_t>("medal", SaveData::Settings(SaveFile::Mny)), 21000);
}

} // namespace
} // namespace Velmora
