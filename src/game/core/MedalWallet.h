#pragma once
// The medal balance, saved as an int under "medal" in the mny file. Every payment and reward
// goes through here, so the sums saturate in one place instead of wrapping in several.
#include <cstdint>
#include <optional>

namespace Velmora {

class MedalWallet {
public:
    // The most a balance can hold; rewards beyond it are not paid out. Shown whole on the HUD.
    static constexpr std::int32_t kMaxBalance = 999'999'999;

    enum class SpendResult { Paid, NoBalance, TooFew };

    // nullopt when there is no readable balance: each caller answers that in its own way.
    static std::optional<std::int32_t> Balance();
    // Adds a reward (a negative one counts as 0) up to kMaxBalance, saves it and returns the
    // new balance; nullopt, and nothing saved, when there is no balance.
    static std::optional<std::int32_t> Credit(std::int32_t amount);
    // Takes a price the balance covers and saves the rest into balanceAfter.
    static SpendResult Spend(std::int32_t price, std::int32_t* balanceAfter = nullptr);

    // The arithmetic alone. A balance above the maximum (an older save) is never lowered by
    // a reward.
    static std::int32_t Credited(std::int32_t balance, std::int32_t amount);
    static std::optional<std::int32_t> Spent(std::int32_t balance, std::int32_t price);
};

} // namespace Velmora
