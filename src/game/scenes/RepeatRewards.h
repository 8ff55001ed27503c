#pragma once
// The repeat rewards: medals for a course passed again after its lesson is done, and for the
// double loop ("020", no lesson) on every pass. The list's rows are: course ID, medals,
// Japanese name, English name, third-language slot.
#include <optional>
#include <string>

#include "kit/save/save_types.h"

namespace Velmora {

class RepeatRewards {
public:
    static kit::StringGrid List();
    // The index of the last row for ID, or -1 when none has it.
    static int Find(const kit::StringGrid& list, const std::string& ID);
    // Pays ID's reward with its jingle, announcement and event, and gives the new balance;
    // nothing for an ID without a row, and a refusal when no balance exists.
    static std::optional<int> Pay(const kit::StringGrid& list, const std::string& ID);
};

} // namespace Velmora
