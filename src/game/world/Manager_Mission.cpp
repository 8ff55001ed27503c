/*
 * Keeps the mission table and takes a row from not done to done once. The constructor builds the
 * rows, awake() lays the saved marks over them and writes the result back, and SetDoneMission()
 * credits the reward, stores the mark and tells the UI and the analytics. Callers name a mission
 * by its four-digit ID, which FindMissionNum() turns into a row, negative if there is none.
 */
#include "game/world/Manager_Mission.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/ProgressTable.h"
#include "game/core/MedalWallet.h"
#include "game/core/SaveData.h"
#include "game/scenes/Scene_Game.h"
#include "game/ui/Controller_UI_PopupUnder.h"

namespace Velmora {

// Each row gives the ID, the reward, the Japanese name and the English name. Manager_NPC_Talking
// leans on this text: it asks for "0001" to choose its lines and cuts speaker names out of the
// titles "0021" to "0033", so the ending "と話す" and the opening "Talking to " must stay in those
// rows.
Manager_Mission::Manager_Mission()
    : MissionList(ProgressTable::Build({
          {"0000", 1000, "ポーズ画面を使う", "Using the pause screen"},
          {"0001", 2000, "受付画面を使う", "Using the reception terminal"},
          {"0002", 2000, "表玄関を開く", "Opening the main entrance"},
          {"0003", 1000, "1階の教室のドアを開ける", "Opening the door of class room"},
          {"0004", 2000, "階段で2階に上がる", "Go up to the 2nd floor \n by stairs"},
          {"0005", 3000, "階段で3階に上がる", "Go up to the 3rd floor \n by stairs"},
          {"0006", 1500, "観葉植物に触れる", "Touching the plants"},
          {"0007", 4500, "教習を延長した", "Lesson Extended"},
          {"0008", 1500, "サウンドボタンを使う", "Using the sound button"},
          {"0009", 2000, "2階の非常口を開ける", "Opening emergency exit\n on the 2nd floor"},
          {"0010", 3500, "3階の非常口を開ける", "Opening emergency exit\n on the 3nd floor"},
          {"0011", 2000, "裏玄関を開く", "Opening the back entrance"},
          {"0012", 2000, "ホームボタンを使う", "Using the home button"},
          {"0013", 2000, "2階の教室のドアを開ける", "Opening the door\n of the class room"},
          {"0014", 2000, "Youtubeボタンを使う", "Using the Youtube button"},
          {"0015", 50000, "教習所内の教習を完了する", "Complete the lesson\n in the driving school"},
          {"0016", 1000, "使い方ボタンを使う", "Using the howto button"},
          {"0017", 2000, "設定ボタンを使う", "Using the settings button"},
          {"0018", 1000, "説明掲示板に触れる", "Touching the\n explanation board"},
          {"0019", 1500, "地図掲示板に触れる", "Touching the map board"},
          {"0020", 3000, "守衛小屋の屋根に上がる", "Climbing on the roof\n of the guard house"},
          {"0021", 1000, "タツミと話す", "Talking to Tatsumi"},
          {"0022", 1000, "教官ロボと話す", "Talking to Instructor robot"},
          {"0023", 1000, "ユナと話す", "Talking to Yuna"},
          {"0024", 1000, "ジョーンズと話す", "Talking to Jones"},
          {"0025", 1000, "オッサンと話す", "Talking to old man"},
          {"0026", 1000, "ラッパーと話す", "Talking to Rapper"},
          {"0027", 1000, "強盗と話す", "Talking to robber"},
          {"0028", 1000, "1階の教室の先生と話す", "Talking to Lv1 Classroom Teacher"},
          {"0029", 1000, "リンと話す", "Talking to Rin"},
          {"0030", 1000, "マサオと話す", "Talking to Masao"},
          {"0031", 1000, "ユキと話す", "Talking to Yuki"},
          {"0032", 1000, "アオイと話す", "Talking to Aoi"},
          {"0033", 1000, "ユイと話す", "Talking to Yui"},
      })) {}

int Manager_Mission::FindMissionNum(const std::string& ID) const { return ProgressTable::Find(MissionList, ID); }
bool Manager_Mission::CheckDoneMission(const std::string& ID) const { return ProgressTable::IsDone(MissionList, ID); }
int Manager_Mission::CalcDoneMission() const { return ProgressTable::CountDone(MissionList); }

void Manager_Mission::awake() {
    if (auto saved = SaveData::Load(SaveKeys::MissionList))
        ProgressTable::MergeDoneMarks(MissionList, *saved, "MissionList");
    // Runs even when nothing was loaded, so a first start also leaves a table in the save.
    SaveData::Save(SaveKeys::MissionList, MissionList);
    SaveData::Analytics().logEvent("Manager_Mission", {{"Get_Missions", CalcDoneMission()},
                                                       {"Total_Missions", static_cast<int>(MissionList.size())}});
}

void Manager_Mission::SetDoneMission(const std::string& ID) {
    const int row = FindMissionNum(ID);
    // The row test must come first, because a negative row cannot index the table. A mission
    // already marked stops here, so repeated calls pay once.
    if (row < 0 || MissionList[row][ProgressTable::Done] != ProgressTable::kNotDone) return;
    const int reward = ProgressTable::RewardOf(MissionList, row);
    // The credit comes before the mark. If it yields no value the mission stays not done and a
    // later call can try again; marking first would lose the reward.
    const std::optional<std::int32_t> credited = MedalWallet::Credit(reward);
    if (!credited) {
        Manager_Sounds::PlayEffect(SoundEffect::Refused);
        engine::Log::info("メダルのデータがありません");
        return;
    }
    // This is shown as the balance and is not the reward: "0006" is worth 1500, but the medal text
    // receives the credited total.
    const int balance = *credited;
    if (Scene_Game* game = Scene_Game::Instance()) game->DispMedalTxt(balance);

    // The mark is the completion time as text, and whatever differs from kNotDone blocks a second
    // payment. It is set before the save and the analytics call so that both include this mission.
    MissionList[row][ProgressTable::Done] = engine().app().now().toString();
    SaveData::Save(SaveKeys::MissionList, MissionList);
    Manager_Sounds::PlayEffect(SoundEffect::MissionDone);
    engine::Log::info("ミッション「" + MissionList[row][ProgressTable::NameJa] + "」済み完了");
    if (Controller_UI_PopupUnder* popup = Controller_UI_PopupUnder::Instance()) popup->Show("Mission", ID);
    SaveData::Analytics().logEvent("Done_Mission_" + ID, {{"Get_Missions", CalcDoneMission()},
                                                          {"Total_Missions", static_cast<int>(MissionList.size())},
                                                          {"medal", balance}});
}

} // namespace Velmora
