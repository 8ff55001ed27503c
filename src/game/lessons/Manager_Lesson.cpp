/*
 * Builds a fixed table of lessons with their rewards and names, and keeps the done marks in step
 * with the save. awake has to run first, since it registers the instance and merges earlier
 * progress. SetDoneLesson then looks an ID up, credits the medals, marks the row, saves and
 * reports. The lookups and counts read the same LessonList, so they see a new mark at once.
 */
#include "game/lessons/Manager_Lesson.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/ProgressTable.h"
#include "game/core/MedalWallet.h"
#include "game/core/SaveData.h"
#include "game/driving/Manager_Driving.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_PopupUnder.h"

namespace Velmora {

namespace {

// The booked lesson's car class, as the driving manager keeps it.
int LessonCarNum() {
    // Without a driving manager the class is given as 0, so the done event can still be logged.
    const Manager_Driving* driving = Manager_Driving::Instance();
    return driving ? driving->LessonCarNum : 0;
}

} // namespace

// The code below matches some of these IDs as literal text: SetDoneLesson treats "004" apart and
// GetCourseName names several from "013" on, so an ID changed here must change there too.
Manager_Lesson::Manager_Lesson()
    : LessonList(ProgressTable::Build({
          {"000", 1000, "車に乗る", "Riding in the car"},
          {"001", 1500, "ブレーキをかける", "Stepping on the breaks"},
          {"002", 1000, "車で動く", "Moving"},
          {"003", 2500, "車から降りる", "Getting out of the car"},
          {"004", 5000, "初めての教習完了", "Finished Lesson at 1st time"},
          {"005", 1000, "時速50km出す", "Driving at 50 km/h"},
          {"006", 2000, "時速100km出す", "Driving at 100 km/h"},
          {"007", 3000, "時速150km出す", "Driving at 150 km/h"},
          {"008", 4000, "時速200km出す", "Driving at 200 km/h"},
          {"009", 5000, "時速250km出す", "Driving at 250 km/h"},
          {"010", 1000, "センター十字路を通過", "Pass the center crossroads"},
          {"011", 3000, "陸橋を通過", "Pass the overpass"},
          {"012", 4500, "外周を外回りで1周する", "Go around the outside course"},
          {"013", 6000, "スーパークランクを通過", "Pass the super crank course"},
          {"014", 6000, "連続カーブを通過", "Pass the consecutive curve"},
          {"015", 3500, "ウェーブを通過", "Pass the wave course"},
          {"016", 8000, "キャニオンを通過", "Over the canyon"},
          {"017", 10000, "スプリングを通過", "Pass the spring course"},
          {"018", 12000, "マウンテンを通過", "Pass the mountain course"},
          {"019", 20000, "連続キャニオンを通過", "Pass the consecutive canyon"},
      })) {}

int Manager_Lesson::FindLessonNum(const std::string& ID) const { return ProgressTable::Find(LessonList, ID); }
bool Manager_Lesson::CheckDoneLesson(const std::string& ID) const { return ProgressTable::IsDone(LessonList, ID); }
int Manager_Lesson::CalcDoneLesson(bool) const { return ProgressTable::CountDone(LessonList); }
bool Manager_Lesson::CheckDoneLessonAll() const { return ProgressTable::AllDone(LessonList); }

// "013" gives "Crank", while an ID without a pair, such as "016", gives "default". "020" has a
// name although it has no row in the lesson table.
std::string Manager_Lesson::GetCourseName(const std::string& ID) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"013", "Crank"},    {"014", "Curves"},    {"015", "Waves"},     {"017", "Spring"},
        {"018", "Mountain"}, {"019", "CstCanyon"}, {"020", "DoubleLoop"},
    };
    for (const auto& [id, name] : kNames)
        if (ID == id) return name;
    return "default";
}

void Manager_Lesson::awake() {
    SetInstance(this);
    LicenseLevel = SaveData::LoadOrCreate(SaveKeys::LicenseLevel);

    if (SaveData::Exists(SaveKeys::LessonList)) {
        if (auto saved = SaveData::Load(SaveKeys::LessonList))
            ProgressTable::MergeDoneMarks(LessonList, *saved, "LessonList");
    } else {
        engine::Log::info("LessonList:" + std::to_string(LessonList.size()));
    }
    // Written on both paths, so the key exists after a first launch and the next awake takes the
    // merge path.
    SaveData::Save(SaveKeys::LessonList, LessonList);
    SaveData::Analytics().logEvent("Manager_Lesson_Awake", {{"Get_Lessons", CalcDoneLesson(false)},
                                                            {"Total_Lessons", static_cast<int>(LessonList.size())},
                                                            {"LicenseLevel", LicenseLevel}});
}

void Manager_Lesson::SetDoneLesson(const std::string& ID) {
    const int row = FindLessonNum(ID);
    // An unknown ID or a row already marked ends here, so a repeated call pays and announces
    // nothing. Testing the row first keeps -1 from being used as an index.
    if (row < 0 || LessonList[static_cast<std::size_t>(row)][ProgressTable::Done] != ProgressTable::kNotDone) return;
    const int reward = ProgressTable::RewardOf(LessonList, row);
    // Credited before the row is marked: a refusal leaves the lesson undone, so a later call can
    // still pay it.
    const std::optional<std::int32_t> credited = MedalWallet::Credit(reward);
    if (!credited) {
        Manager_Sounds::PlayEffect(SoundEffect::Refused);
        engine::Log::info("メダルのデータがありません");
        return;
    }
    const int balance = *credited;
    if (Scene_Game* game = Scene_Game::Instance()) game->DispMedalTxt(balance);

    // The test above takes any text but kNotDone as done, so the time itself serves as the mark.
    // It is set before the event, whose Get_Lessons then includes this lesson.
    LessonList[static_cast<std::size_t>(row)][ProgressTable::Done] = engine().app().now().toString();
    SaveData::Save(SaveKeys::LessonList, LessonList);
    SaveData::Analytics().logEvent("Done_Lesson_" + ID, {{"Get_Lessons", CalcDoneLesson(false)},
                                                         {"Total_Lessons", static_cast<int>(LessonList.size())},
                                                         {"medal", balance},
                                                         {"LicenseLevel", LicenseLevel},
                                                         {"CarNum", LessonCarNum()}});
    // "004" is paid and marked like the others but stays silent here; ShowPopupFor004 gives its
    // sound and popup in a separate call.
    if (ID != "004") {
        Manager_Sounds::PlayEffect(SoundEffect::LessonDone);
        if (Controller_UI_PopupUnder* popup = Controller_UI_PopupUnder::Instance()) popup->Show("Lesson", ID);
    }
}

void Manager_Lesson::SaveLicenseLevel(int LEVEL) {
    LicenseLevel = LEVEL;
    SaveData::Save(SaveKeys::LicenseLevel, LEVEL);
}

void Manager_Lesson::ShowPopupFor004() {
    Manager_Sounds::PlayEffect(SoundEffect::LessonDone);
    if (Controller_UI_PopupUnder* popup = Controller_UI_PopupUnder::Instance()) popup->Show("Lesson", "004");
}

} // namespace Velmora
