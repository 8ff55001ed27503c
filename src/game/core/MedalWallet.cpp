/*
 * Reads, changes and saves the medal balance, with the arithmetic in Credited and Spent kept apart
 * from storage. Credit and Spend load the balance afresh on each call and save only when the sum
 * is allowed.
 */
#include "game/core/MedalWallet.h"

#include "game/core/SaveData.h"

#include <algorithm>

namespace Velmora {

std::optional<std::int32_t> MedalWallet::Balance() {
    // A value of another type is as unusable as a missing one: refuse rather than pay from 0.
    return SaveData::Load(SaveKeys::medal);
}

std::int32_t MedalWallet::Credited(std::int32_t balance, std::int32_t amount) {
    // Added in 64 bits so the sum cannot overflow. A balance of 999,999,990 plus 50 is capped at
    // 999,999,999, while 1,000,000,500 plus 10 stays at 1,000,000,500.
    const std::int64_t sum = static_cast<std::int64_t>(balance) + std::max<std::int32_t>(amount, 0);
    return static_cast<std::int32_t>(std::max<std::int64_t>(balance, std::min<std::int64_t>(sum, kMaxBalance)));
}

std::optional<std::int32_t> MedalWallet::Spent(std::int32_t balance, std::int32_t price) {
    // A negative price would raise the balance, so it is refused, and Spend reports it as TooFew.
    // A price equal to the balance is fine and leaves 0.
    if (price < 0) return std::nullopt;
    const std::int64_t left = static_cast<std::int64_t>(balance) - price;
    if (left < 0) return std::nullopt;
    return static_cast<std::int32_t>(left);
}

std::optional<std::int32_t> MedalWallet::Credit(std::int32_t amount) {
    const std::optional<std::int32_t> balance = Balance();
    if (!balance) return std::nullopt;
    const std::int32_t next = Credited(*balance, amount);
    SaveData::Save(SaveKeys::medal, next);
    return next;
}

MedalWallet::SpendResult MedalWallet::Spend(std::int32_t price, std::int32_t* balanceAfter) {
    const std::optional<std::int32_t> balance = Balance();
    if (!balance) return SpendResult::NoBalance;
    const std::optional<std::int32_t> left = Spent(*balance, price);
    if (!left) return SpendResult::TooFew;
    SaveData::Save(SaveKeys::medal, *left);
    // Written only on Paid; on the other results the caller's variable keeps its old value.
    if (balanceAfter) *balanceAfter = *left;
    return SpendResult::Paid;
}

} // namespace Velmora
