#pragma once
// The row layout shared by the lesson and mission catalogues: ID, active flag, done
// mark ("init" until done, then the completion time), reward, Japanese name, English
// name, and the unused third-language slot. Saved whole; merged back by row index.
#include <string>
#include <vector>

#include "kit/save/save_store.h"

namespace Velmora {

class ProgressTable {
public:
    enum Column { ID = 0, Active = 1, Done = 2, Reward = 3, NameJa = 4, NameEn = 5, NameZh = 6, ColumnCount = 7 };
    static constexpr const char* kNotDone = "init";

    struct Row {
        const char* id;
        int reward;
        const char* nameJa;
        const char* nameEn;
    };
    static kit::StringGrid Build(const std::vector<Row>& rows);

    // Copies the done mark of each sound saved row into the row of the same index.
    // Rows or cells that do not fit are skipped and logged under `what`.
    static void MergeDoneMarks(kit::StringGrid& table, const kit::StringGrid& saved, const std::string& what);

    static int Find(const kit::StringGrid& table, const std::string& id); // last match, or -1
    static bool IsDone(const kit::StringGrid& table, const std::string& id);
    static int CountDone(const kit::StringGrid& table);
    static bool AllDone(const kit::StringGrid& table);
    static int RewardOf(const kit::StringGrid& table, int row); // 0 when unparsable
};

} // namespace Velmora
