#pragma once
// Every value the game keeps between runs, one row each: its key, its file (or the preference
// store), its type and what a first read creates. Components read and write through these rows
// (SaveData::Load, Save, Exists, LoadOrCreate), so a key is spelled, placed, typed and
// defaulted here and nowhere else. Players' save files hold these exact names: a row's name
// and file never change.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/save/save_store.h"

namespace Velmora {

namespace SaveFile {
inline constexpr const char* Ply = "ud/ply.es3";
inline constexpr const char* Mny = "ud/mny.es3";
inline constexpr const char* Tim = "ud/tim.es3";
inline constexpr const char* Loc = "ud/loc.es3";
// The store's own file, for the calls that pass no file settings (no game password).
inline constexpr const char* Default = "SaveData.es3";
// Every file, in the order a delete-all removes them.
inline constexpr const char* All[] = {Mny, Ply, Tim, Loc, Default};
} // namespace SaveFile

// What happens at a first read when a row has no single fixed default: the owner computes one
// (and says so here), or nothing is created.
struct Missing {
    const char* text;
};

template <kit::SaveValue T>
struct SaveKey {
    std::string name;
    const char* file;
    std::optional<T> fallback; // what a first read creates; empty when the row is Missing
    const char* whenMissing = nullptr;

    explicit SaveKey(std::string key, const char* inFile, T value)
        : name(std::move(key)), file(inFile), fallback(std::in_place, std::move(value)) {}
    explicit SaveKey(std::string key, const char* inFile, Missing missing)
        : name(std::move(key)), file(inFile), whenMissing(missing.text) {}
};

// Keys made of a part that names their owner (a car's object name, a lesson ID) between a
// fixed prefix and suffix.
template <kit::SaveValue T>
struct KeyFamily {
    const char* prefix;
    const char* owner; // what the middle part is, for listings: "<car>"
    const char* suffix;
    const char* file;
    std::optional<T> fallback;
    const char* whenMissing = nullptr;

    explicit KeyFamily(const char* before, const char* what, const char* after, const char* inFile, T value)
        : prefix(before), owner(what), suffix(after), file(inFile), fallback(std::in_place, std::move(value)) {}
    explicit KeyFamily(const char* before, const char* what, const char* after, const char* inFile, Missing missing)
        : prefix(before), owner(what), suffix(after), file(inFile), whenMissing(missing.text) {}

    SaveKey<T> For(std::string_view part) const {
        std::string name = std::string(prefix).append(part).append(suffix);
        return fallback ? SaveKey<T>(std::move(name), file, *fallback)
                        : SaveKey<T>(std::move(name), file, Missing{whenMissing});
    }
    std::string Pattern() const { return std::string(prefix) + owner + suffix; }
};

// An int in the engine's preference store. A write is flushed at once unless the row says not.
struct PrefKey {
    const char* name;
    std::optional<int> fallback;
    const char* whenMissing = nullptr;
    bool flushOnWrite = true;

    explicit PrefKey(const char* key, int value, bool flush = true)
        : name(key), fallback(value), flushOnWrite(flush) {}
    explicit PrefKey(const char* key, Missing missing, bool flush = true)
        : name(key), whenMissing(missing.text), flushOnWrite(flush) {}
};

namespace SaveKeys {

// --- ply file: player progress ---
inline const SaveKey<kit::DateTime> Last_Login{"Last_Login", SaveFile::Ply, Missing{"the local date and time of the first start"}};
inline const SaveKey<std::int32_t> CharaID{"CharaID", SaveFile::Ply, 0};
inline const SaveKey<std::int32_t> LicenseLevel{"LicenseLevel", SaveFile::Ply, 0};
inline const SaveKey<kit::StringGrid> LessonList{"LessonList", SaveFile::Ply, Missing{"the built-in lesson table"}};
inline const SaveKey<kit::StringGrid> MissionList{"MissionList", SaveFile::Ply, Missing{"the built-in mission table"}};
inline const SaveKey<bool> isLesson{"isLesson", SaveFile::Ply, false};
inline const SaveKey<bool> isCourse{"isCourse", SaveFile::Ply, false};
inline const SaveKey<std::string> curCourseName{"curCourseName", SaveFile::Ply, ""};
// Null: on foot.
inline const SaveKey<std::optional<std::string>> DrivingCar_Name{"DrivingCar_Name", SaveFile::Ply, std::nullopt};
inline const SaveKey<std::int32_t> LessonCarNum{"LessonCarNum", SaveFile::Ply, Missing{"none: the driving manager keeps its own"}};
inline const KeyFamily<float> CourseBest{"CourseBest_", "<lesson>", "", SaveFile::Ply, Missing{"none: no best yet"}};

// --- mny file ---
inline const SaveKey<std::int32_t> medal{"medal", SaveFile::Mny, 5000};

// --- tim file: seconds left ---
inline const SaveKey<float> LessonTime{"LessonTime", SaveFile::Tim, Missing{"the frame time step"}};
inline const SaveKey<float> CourseTime{"CourseTime", SaveFile::Tim, Missing{"the frame time step"}};

// --- loc file: where things stand ---
inline const SaveKey<kit::TransformRecord> player_pos{"player_pos", SaveFile::Loc, Missing{"none: the scene placement"}};
inline const KeyFamily<kit::TransformRecord> CarSaveTrf{"", "<car>", "_saveTrf", SaveFile::Loc, Missing{"none: the scene placement"}};
inline const KeyFamily<float> CarFuel{"", "<car>", "_fuel", SaveFile::Loc, Missing{"the car's current fuel"}};

// --- the default save file ---
inline const SaveKey<std::int32_t> App_StartUp{"App_StartUp", SaveFile::Default, Missing{"1 at the first start"}};
// 0: no day declined yet, so a first start on any day may still be offered an update.
inline const SaveKey<std::int32_t> checkedToday{"checkedToday", SaveFile::Default, 0};
inline const SaveKey<std::string> checkedVer{"checkedVer", SaveFile::Default, Missing{"none: the app's own version"}};
inline const SaveKey<bool> isDriving{"isDriving", SaveFile::Default, false};
inline const KeyFamily<bool> CarIsDriving{"", "<car>", "_isDriving", SaveFile::Default, false};
inline const KeyFamily<glm::vec3> CarInitPos{"", "<car>", "_initPos", SaveFile::Default, Missing{"the car's scene position"}};
inline const KeyFamily<float> CarInitRotY{"", "<car>", "_initRotY", SaveFile::Default, Missing{"the car's scene heading"}};

// --- the preference store: player settings ---
inline const PrefKey QualityLv{"QualityLv", 3}; // written at every boot
inline const PrefKey Settings_Debug_Language{"Settings_Debug_Language", 0};
inline const PrefKey InterstitialCount{"InterstitialCount", Missing{"none: reads as 0"}};
inline const PrefKey ControlDriveMode{"ControlDriveMode", Missing{"1 while no ad has been counted, else 0"}};
// The first start's question of which driving controls to use: 0 still to ask, 1 answered.
inline const PrefKey ControlDriveModeChosen{"ControlDriveModeChosen",
                                            Missing{"0 when the control mode is created too (a fresh install); "
                                                    "none for a store that already had a mode"}};
inline const PrefKey TipsDisplay{"TipsDisplay", 1};
inline const PrefKey isSound{"isSound", Missing{"none: the sound manager's own 2"}};
inline const PrefKey SelectedRCCVehicle{"SelectedRCCVehicle", Missing{"none"}, false};

// Calls visit(row) for every row above, in the order they stand.
template <class Visit>
void ForEachRow(Visit&& visit) {
    visit(Last_Login);
    visit(CharaID);
    visit(LicenseLevel);
    visit(LessonList);
    visit(MissionList);
    visit(isLesson);
    visit(isCourse);
    visit(curCourseName);
    visit(DrivingCar_Name);
    visit(LessonCarNum);
    visit(CourseBest);
    visit(medal);
    visit(LessonTime);
    visit(CourseTime);
    visit(player_pos);
    visit(CarSaveTrf);
    visit(CarFuel);
    visit(App_StartUp);
    visit(checkedToday);
    visit(checkedVer);
    visit(isDriving);
    visit(CarIsDriving);
    visit(CarInitPos);
    visit(CarInitRotY);
    visit(QualityLv);
    visit(Settings_Debug_Language);
    visit(InterstitialCount);
    visit(ControlDriveMode);
    visit(ControlDriveModeChosen);
    visit(TipsDisplay);
    visit(isSound);
    visit(SelectedRCCVehicle);
}

// One row as text, for listings: the file ("preferences" for the preference store), the key
// (a family's with its owner part, "<car>_fuel"), the stored type and the default.
struct RowText {
    std::string file;
    std::string key;
    std::string type;
    std::string fallback;
};
std::vector<RowText> Describe();

} // namespace SaveKeys

} // namespace Velmora
