// Medals and counters near the top of their range: sums saturate, nothing wraps negative,
// and what is saved is what the HUD shows.
#include "game_fixture.h"

#include "engine/ui/ui_text.h"
#include "game/core/MedalWallet.h"
#include "game/core/SaveData.h"
#include "game/core/Saturating.h"
#include "game/scenes/Scene_Game.h"

#include <climits>

namespace Velmora {
namespace {

// Checks that medal sums and counters stop at their limit, first on the bare functions and then
// through the game scene, the save store and the preferences. A credit stops at kMaxBalance but
// leaves a balance already above it alone, and a negative amount changes nothing. Spending gives
// no value when the price is negative or more than the balance.
TEST(MedalWalletTest, CreditAndSpendArithmetic) {
    constexpr std::int32_t kMax = MedalWallet::kMaxBalance;
    const struct {
        std::int32_t balance, amount, credited;
    } credits[] = {
        {5000, 5000, 10000}, {0, 0, 0}, {kMax - 1, 5000, kMax}, {kMax, 1, kMax},
        {2'147'480'000, 5000, 2'147'480'000}, // an older, larger balance is neither wrapped nor lowered
        {INT_MAX, INT_MAX, INT_MAX},         {100, -50, 100},
    };
    for (const auto& c : credits)
        EXPECT_EQ(MedalWallet::Credited(c.balance, c.amount), c.credited) << c.balance << " + " << c.amount;

    // An exact match is enough: 3000 for 3000 leaves 0, while 2999 is refused. At INT_MIN the
    // refusal has to come before the subtraction, which would overflow.
    const struct {
        std::int32_t balance, price;
        std::optional<std::int32_t> left;
    } spends[] = {
        {5000, 3000, 2000}, {3000, 3000, 0}, {2999, 3000, std::nullopt}, {INT_MIN, 1000, std::nullopt},
        {100, -1, std::nullopt}, {INT_MAX, 10000, INT_MAX - 10000},
    };
    for (const auto& c : spends) EXPECT_EQ(MedalWallet::Spent(c.balance, c.price), c.left) << c.balance << " - " << c.price;
}

TEST(SaturatingTest, CountersStopAtTheTop) {
    EXPECT_EQ(SaturatingIncrement(0), 1);
    EXPECT_EQ(SaturatingIncrement(INT_MAX - 1), INT_MAX);
    EXPECT_EQ(SaturatingIncrement(INT_MAX), INT_MAX);
}

// Goes through the init scene before the game scene, so the balance a test saved beforehand has to
// survive the whole start.
class MedalOverflowTest : public testing::GameFixture {
protected:
    Scene_Game& enterGame() {
        engine().loadSceneNow("Scene_Init");
        frames(2);
        engine().loadSceneNow("Scene_Game");
        frames(1);
        return *Scene_Game::Instance();
    }
};

TEST_F(MedalOverflowTest, TheGiftAtTheTopNeitherWrapsNorIsLostAcrossARestart) {
    boot();
    store().save("medal", 2'147'480'000, SaveData::Settings(SaveFile::Mny));
    Scene_Game& game = enterGame();
    game.Add_Medals();
    EXPECT_EQ(game.medal_txt->text, "2147480000");
    // Flushed so that the next boot reads the balance from disk and not from what the store held
    // in memory.
    store().flush();
    boot();
    EXPECT_EQ(store().load<std::int32_t>("medal", SaveData::Settings(SaveFile::Mny)), 2'147'480'000);

    // Ten below the limit, so a larger gift is cut to the part that still fits, and label and save
    // must both show the limit.
    store().save("medal", MedalWallet::kMaxBalance - 10, SaveData::Settings(SaveFile::Mny));
    Scene_Game& again = enterGame();
    again.Add_Medals();
    EXPECT_EQ(again.medal_txt->text, std::to_string(MedalWallet::kMaxBalance));
    EXPECT_EQ(store().load<std::int32_t>("medal", SaveData::Settings(SaveFile::Mny)), MedalWallet::kMaxBalance);
}

TEST_F(MedalOverflowTest, TheStartCounterAtTheTopStaysThere) {
    boot();
    engine().prefs().setInt(SaveKeys::InterstitialCount.name, INT_MAX);
    engine().prefs().flush();
    // Entering the scene counts one start, so this is where INT_MAX would wrap to a negative
    // number.
    Scene_Game& game = enterGame();
    EXPECT_EQ(game.InterstitialCount(), INT_MAX);
    EXPECT_EQ(engine().prefs().getInt(SaveKeys::InterstitialCount.name), INT_MAX);
}

} // namespace
} // namespace Velmora
