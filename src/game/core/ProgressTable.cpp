/*
 * Builds and queries a grid of text cells in which each row is one lesson or mission. A fresh
 * table comes from Build, MergeDoneMarks then brings in saved progress, and the queries read the
 * result. They index cells directly, so rows need the full column layout.
 */
#include "game/core/ProgressTable.h"

#include <charconv>

#include "engine/core/log.h"

namespace Velmora {

kit::StringGrid ProgressTable::Build(const std::vector<Row>& rows) {
    kit::StringGrid table;
    table.reserve(rows.size());
    for (const Row& r : rows) table.push_back({r.id, "1", kNotDone, std::to_string(r.reward), r.nameJa, r.nameEn, "中国語"});
    return table;
}

void ProgressTable::MergeDoneMarks(kit::StringGrid& table, const kit::StringGrid& saved, const std::string& what) {
    if (saved.size() > table.size())
        engine::Log::error(what + ": saved table has " + std::to_string(saved.size()) + " rows, ignored rows beyond " +
                           std::to_string(table.size()));
    // Rows are matched by position and IDs are not compared, so reordering the built-in rows would
    // hand a done mark to another entry.
    for (std::size_t i = 0; i < saved.size() && i < table.size(); ++i) {
        // A row needs at least three cells to reach the done mark; a skipped row keeps the mark it
        // was built with.
        if (saved[i].size() <= Done || saved[i][Done].empty()) {
            engine::Log::error(what + ": saved row " + std::to_string(i) + " has no done mark, ignored");
            continue;
        }
        table[i][Done] = saved[i][Done];
    }
}

int ProgressTable::Find(const kit::StringGrid& table, const std::string& id) {
    int found = -1;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (!table[i].empty() && table[i][ID] == id) found = static_cast<int>(i);
    return found;
}

bool ProgressTable::IsDone(const kit::StringGrid& table, const std::string& id) {
    const int row = Find(table, id);
    if (row < 0) return false;
    // An inactive row counts as done even while its mark is "init"; an unknown ID does not.
    return !(table[row][Done] == kNotDone && table[row][Active] == "1");
}

int ProgressTable::CountDone(const kit::StringGrid& table) {
    int n = 0;
    // Looks at the mark alone, so an inactive row still at "init" is not counted here, though
    // IsDone accepts it.
    for (const auto& row : table) n += row[Done] != kNotDone ? 1 : 0;
    return n;
}

bool ProgressTable::AllDone(const kit::StringGrid& table) {
    for (const auto& row : table)
        if (row[Done] == kNotDone && row[Active] == "1") return false;
    // Also the answer for an empty table.
    return true;
}

int ProgressTable::RewardOf(const kit::StringGrid& table, int row) {
    if (row < 0 || row >= static_cast<int>(table.size())) return 0;
    const std::string& s = table[row][Reward];
    int v = 0;
    // Parsing stops at the first character that is not part of the number: "50x" gives 50, while
    // empty text or a number too large for int gives 0.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() ? v : 0;
}

} // namespace Velmora
