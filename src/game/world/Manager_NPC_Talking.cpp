/*
 * Runs the conversations between the player and the people of the school. Ranges report the player
 * through EnterRange() and LeaveRange(), which keep the list m_inside and choose Talker from it;
 * the talk button then starts a conversation with that person or ends the running one.
 * Start_Talk() and End_Talk() mirror each other: what one stops, hides or saves, the other
 * resumes, clears or puts back. isTalkable means a person is ready to talk and isTalking that the
 * panel is open, and the two can differ when the player leaves the range in mid-talk.
 */
#include "game/world/Manager_NPC_Talking.h"

#include <algorithm>
#include <cctype>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Manager_Game.h"
#include "game/core/ProgressTable.h"
#include "game/scenes/Scene_Game.h"
#include "game/world/Controller_NPC_Talking.h"
#include "game/world/Controller_Player.h"
#include "game/world/Manager_Mission.h"
#include "kit/tween/tweens.h"
#include "kit/wander/npc_wander.h"

namespace Velmora {

namespace {

// Japanese, English and the unused third-language slot of every line.
kit::StringGrid Table(std::initializer_list<std::pair<const char*, const char*>> rows) {
    kit::StringGrid table;
    for (const auto& [ja, en] : rows)
        table.push_back({ja, en, "中国語"});
    return table;
}

// Ties a scene object, found by its exact name, to the way its line is picked and to the mission
// its first conversation completes.
struct TalkerRow {
    const char* objectName;
    Manager_NPC_Talking::LineRule rule;
    const char* missionId;
};
// The order must match the tables array in the constructor, which is paired with these rows by
// index. A new person also needs a mission row in Manager_Mission, and a flag in MissionFlag() if
// the ID lies outside "0021" to "0033".
constexpr TalkerRow kTalkerRows[] = {
    {"Tatsumi_AI", Manager_NPC_Talking::LineRule::Reception, "0021"},
    {"Robot6_AI", Manager_NPC_Talking::LineRule::Reception, "0022"},
    {"Yuna_AI", Manager_NPC_Talking::LineRule::Reception, "0023"},
    {"Jones_AI", Manager_NPC_Talking::LineRule::Any, "0024"},
    {"Kouchou_AI", Manager_NPC_Talking::LineRule::Reception, "0025"},
    {"Rapper_AI_Sit", Manager_NPC_Talking::LineRule::Any, "0026"},
    {"Robber_AI", Manager_NPC_Talking::LineRule::Any, "0027"},
    {"Lv1_Class_Teacher_AI", Manager_NPC_Talking::LineRule::Any, "0028"},
    {"Rin_AI_Sit", Manager_NPC_Talking::LineRule::Any, "0029"},
    {"Masao_AI", Manager_NPC_Talking::LineRule::Any, "0030"},
    {"Yuki_AI", Manager_NPC_Talking::LineRule::Reception, "0031"},
    {"Aoi_Sailor_AI", Manager_NPC_Talking::LineRule::Reception, "0032"},
    {"Yui_AI", Manager_NPC_Talking::LineRule::Any, "0033"},
};

} // namespace

// For people with the Reception rule, row 0 must be the line that sends the player to the
// reception, and at least one more row must follow, since Talking() picks from row 1 upward
// afterwards. Tables with the Any rule have no special row.
Manager_NPC_Talking::Manager_NPC_Talking()
    : // clang-format off
      dl_Jones(Table({
          {"俺は、免許を取るためにアマゾンから修行に来た。",
           "I came to practice to get a license\n from the jungle of amazon."},
          {"実は、俺の姉ちゃんも免許を取りに来てるらしいんだ。",
           "Actually, my older sister is also coming\nto get a license."},
          {"俺が本気で走ったらアマゾンで一番速いけど、車にはかなわないな。",
           "If I run seriously, it's the fastest on Amazon, but I can't beat the car."},
      })),
      dl_Yuna(Table({
          {"もう教習した？\nまだなら受付しないとね。",
           "Have you already done lesson?\nIf you not yet, you need a reception."},
          {"知ってる？\nポーズ画面の設定ページで車の操作方法を変えられるんだよ。",
           "Do you know?\nYou can change the operation method of the car\non the setting page of the pause screen."},
          {"知ってる？\nクランクコースとかカーブコースって、1回クリアしてもメダルがもらえるんだよ。",
           "Do you know?\nEven if you clear the crank course or curve course once, you can get a medal there."},
      })),
      dl_Robot6(Table({
          {"教習スルニハ受付ヲシテクダサイ。",
           "You need a reception."},
          {"モシ処理ガ重イト感ジタラ、設定ページデ「画像品質：高」ノチェックヲ外セバ少シ軽クナリマス。",
           "If you feel that the process is heavy,\nyou can make it a little lighter by unchecking 'Image quality: High' on the settings page."},
          {"ナゼ、ニンゲンハ運転シタガルノデショウカ？\nAIニ任セレバ良イノニ、、、",
           "Why do humans want to drive?\nI think they should leave it to AI..."},
      })),
      dl_Tatsumi(Table({
          {"初めて？まずは受付をしないとね。",
           "First time?\n First of all, I need a reception."},
          {"フッ。\nボクの華麗な運転に、教官も惚れ惚れしちゃうんだよね。",
           "All teachers will fall in love with my brilliant driving."},
          {"ボクとのドライブを待っている女の子たちがたくさん待ってるから、早く免許を取らなきゃね。",
           "There are many girls waiting for me to drive, so I have to get a license early."},
          {"どのボタンを押せば良いかは、画面の下にヒントが表示されるんだ\nヒントは設定ページで消せるのさ。",
           "There's a hint at the bottom of the screen telling you which button to press.\nThe hint can be erased on the settings page."},
      })),
      dl_Kouchou(Table({
          {"もう教習はしたかね？教習には受付が必要だぞ。",
           "Have you already done lesson?\nYou need a reception for the lesson."},
          {"教習は進んでおるかね？",
           "How is your lesson progress?"},
          {"どうだ？我が校の教習は素晴らしいだろう！",
           "How is it? The lessons of our school will be wonderful!"},
      })),
      dl_Rapper_Sit(Table({
          {"ヨゥ！早くぅ免許ぉ取ってぇ〜イェイ\nイカした車にぃ、乗りっ、乗りてぇな〜。\nチェケラ！",
           "Yow, I wanna get a license early\nand ride a cooool car.\nCheck it our!"},
          {"やっぱラッパーはアメ車だよな！",
           "You know, rapper needs American car!"},
          {"ラップ好き？",
           "Do you like rap?"},
      })),
      dl_Robber(Table({
          {"俺はさ、銀行強盗がしたくて免許が欲しいんだよ。",
           "I want a license because I want to rob a bank."},
          {"俺が銀行強盗って誰にも言わないでね。",
           "Don't tell anyone I'm a bank robber."},
          {"銀行強盗するならバンを運転しなきゃなぁ。",
           "When I rob a bank, I have to drive a van."},
      })),
      dl_Lv1_Class_Teacher(Table({
          {"授業の邪魔は、しちゃダ・メ・よ",
           "Don't disturb the class"},
          {"実技も大事だけど、筆記試験も大事よ。",
           "Practical skills are important,\nbut writing tests are also important"},
          {"姉が実技の教官やってるから、教習で会ったらヨロシクね。",
           "My sister is an instructor of practical lesson."},
      })),
      dl_Rin_Sit(Table({
          {"教習所の外って、何もないって言う人と、町があるって言う人がいるんだよね。\nどっちだと思う？",
           "Outside the school, people who say there is nothing and people who say there is a town.\nWhich do you think?"},
          {"コーナーを曲がる時にアクセルを踏みっぱなしにするとコースアウトするって。\n先生が言ってたよ。",
           "The teacher said that if you keep pressing the accelerator when you turn a corner, you will go out of the course."},
          {"ダブルループは、下る時にアクセル踏んじゃダメだって\n先生が言ってたよ。",
           "The teacher said that do not pressing on the accelerator when descending the double loop."},
      })),
      dl_Masao_AI(Table({
          {"マウンテンコースみたいに高い道路で車が引っかかっちゃった時は、運が良ければXボタンでジャンプして抜け出せるよ。",
           "The car gets stuck on a higher road like a mountain course, you can jump out with the X button if you're lucky."},
          {"俺、運転が下手なんだよね。卒業できるかなぁ、、、。",
           "I'm not good at driving. I wonder if I can graduate..."},
          {"マウンテンコースって、1回クリアしてもメダルがもらえるんだ。",
           "Even if you clear the mountain course once, you can get a medal there."},
      })),
      dl_Yuki_AI(Table({
          {"受付は済んだ？教習するなら受付が必要だよ！",
           "Have you already done the reception?\nYou need a reception for the lesson."},
          {"アタシね、免許取ったら戦車に乗りたいんだ！",
           "I want to ride a tank if I get a license!"},
          {"ポーズ画面のタブを押すと、教習リストとミッションリストを切り替えられるよ！",
           "You can switch between the lesson list and the mission list by pressing the tab on the pause screen!"},
      })),
      dl_Aoi_Sailor_AI(Table({
          {"教習するなら受付しなくちゃね。",
           "You need a reception for the lesson."},
          {"この前、私にそっくりな人を見たの。",
           "I saw someone who looked like me last time."},
          {"私はミニが好き。でも、あの車じゃ時速300kmは無理ね。",
           "I like MINI, But it's impossible to drive 300km/h with that car."},
      })),
      dl_Yui_AI(Table({
          {"私、肉キライ。",
           "I hate meat."},
          {"免許取ったら海へドライブに行きたい。",
           "I want to go drive to the sea if I get a license."},
          {"私、うるさい車キライ。",
           "I hate noisy cars."},
          {"私、うるさい人ニガテ。",
           "I don't like picky people."},
      }))
// clang-format on
{
    // Tables in the order of the rows above.
    const kit::StringGrid* tables[] = {&dl_Tatsumi, &dl_Robot6,     &dl_Yuna,    &dl_Jones,
                                       &dl_Kouchou, &dl_Rapper_Sit, &dl_Robber,  &dl_Lv1_Class_Teacher,
                                       &dl_Rin_Sit, &dl_Masao_AI,   &dl_Yuki_AI, &dl_Aoi_Sailor_AI,
                                       &dl_Yui_AI};
    // Index 3, for example, joins "Jones_AI", dl_Jones and "0024". The loop counts kTalkerRows, so
    // a row without a matching table would read past the end of the array. The entries hold
    // pointers to this object's own tables, so they are good only as long as this object lives.
    for (std::size_t i = 0; i < std::size(kTalkerRows); ++i)
        m_talkers.push_back(
            {kTalkerRows[i].objectName, tables[i], kTalkerRows[i].rule, kTalkerRows[i].missionId});
}

// An unknown name gives an empty ID, which belongs to no mission, so SpeakerName() ends up with an
// empty name as well.
std::string Manager_NPC_Talking::MissionOf(const std::string& objectName) {
    for (const TalkerRow& row : kTalkerRows)
        if (objectName == row.objectName) return row.missionId;
    return "";
}

// The name shown is cut from the title of the person's mission, so there is no separate list of
// names. "Yuna_AI" leads to "0023", whose titles "ユナと話す" and "Talking to Yuna" become "ユナ" and
// "Yuna".
std::string Manager_NPC_Talking::SpeakerName(const std::string& objectName) const {
    const Manager_Mission* missions = Manager_Mission::TryInstance();
    const int row = missions ? missions->FindMissionNum(MissionOf(objectName)) : -1;
    if (row < 0) return "";
    const bool japanese = Manager_Game::IsDeviceLanguage() == "Japanese";
    std::string name = missions->MissionList[static_cast<std::size_t>(row)]
                                            [japanese ? ProgressTable::NameJa : ProgressTable::NameEn];
    const std::string suffix = "と話す", prefix = "Talking to ";
    // Sizes are in bytes, and because the suffix itself is measured the cut falls between
    // characters. The strict size test keeps a title that is nothing but the suffix from becoming
    // empty.
    if (japanese && name.size() > suffix.size() && name.ends_with(suffix))
        name.resize(name.size() - suffix.size());
    if (!japanese && name.starts_with(prefix)) name = name.substr(prefix.size());
    // "Talking to old man" leaves "old man", which becomes "Old man". The cast matters because
    // toupper() is undefined for negative char values, and the empty test protects name[0].
    if (!japanese && !name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// The pointer leads into m_talkers, so it must not be kept across a change to that vector.
const Manager_NPC_Talking::TalkerInfo* Manager_NPC_Talking::FindTalker(const std::string& objectName) const {
    for (const TalkerInfo& t : m_talkers)
        if (objectName == t.objectName) return &t;
    return nullptr;
}

// Judged by the object's name alone: "Rin_AI_Sit" sits, "Rin_AI" would not. The search is
// case-sensitive and looks anywhere in the name, so a new person whose name happens to contain
// "Sit" would be treated as seated.
bool Manager_NPC_Talking::IsSitting(const std::string& objectName) {
    return objectName.find("Sit") != std::string::npos;
}

// Turns the number in the ID into an index: "0021" gives 0 and "0033" gives 12, while "0034" gives
// 13 and returns null. atoi() yields 0 for text without a number, which lands at -21 and is null
// too. Callers must check for null.
bool* Manager_NPC_Talking::MissionFlag(const std::string& missionId) {
    bool* flags[] = {&isMissionDone_21, &isMissionDone_22, &isMissionDone_23, &isMissionDone_24,
                     &isMissionDone_25, &isMissionDone_26, &isMissionDone_27, &isMissionDone_28,
                     &isMissionDone_29, &isMissionDone_30, &isMissionDone_31, &isMissionDone_32,
                     &isMissionDone_33};
    const int index = std::atoi(missionId.c_str()) - 21;
    return index >= 0 && index < 13 ? flags[index] : nullptr;
}

void Manager_NPC_Talking::awake() {
    SetInstance(this);
    isTalkable = false;
    isTalking = false;
    if (Talk_Text) Talk_Text->setText("");
}

void Manager_NPC_Talking::start() {
    Manager_Mission* missions = Manager_Mission::Instance();
    if (!missions) return;
    // The flags are copies of the done marks, which Manager_Mission::awake() merges from the save.
    // Taking them before that merge would miss missions finished in an earlier session.
    for (const TalkerInfo& t : Talkers())
        if (bool* flag = MissionFlag(t.missionId)) *flag = missions->CheckDoneMission(t.missionId);
}

// Picks one line for the current talker, in Japanese for that device language and in English for
// the rest. The choice is random, so a second call may return a different line; Start_Talk() calls
// it once per conversation.
std::string Manager_NPC_Talking::Talking() {
    if (!Talker) return "";
    const TalkerInfo* info = FindTalker(Talker->name());
    if (!info || info->table->empty()) return "";
    const kit::StringGrid& table = *info->table;
    const std::size_t column = Manager_Game::IsDeviceLanguage() == "Japanese" ? 0 : 1;
    const int rows = static_cast<int>(table.size());
    engine::Random& random = engine().random();
    int row = 0;
    if (info->rule == LineRule::Any) {
        // Relies on range() leaving out its upper bound, as index rows would be past the table.
        row = random.range(0, rows);
    } else {
        const Manager_Mission* missions = Manager_Mission::TryInstance();
        const bool receptionUsed = missions && missions->CheckDoneMission("0001");
        // With Yuna's three rows, the player hears row 0 until mission "0001" is done and then row
        // 1 or 2. A missing mission manager counts as not done.
        row = receptionUsed ? random.range(1, rows) : 0;
    }
    return table[static_cast<std::size_t>(row)][column];
}

// Opens the panel for Talker. The person is held still before the player and the UI are switched
// to talking, and the text is set while the label is still invisible, so the fade reveals the new
// line.
void Manager_NPC_Talking::Start_Talk() {
    if (isTalking || !Talker) return; // one conversation at a time
    Manager_Sounds::PlayEffect(SoundEffect::Tap);
    isTalking = true;
    engine::UiRect* label = Talk_Text ? Talk_Text->gameObject().getComponent<engine::UiRect>() : nullptr;
    if (label) label->alpha = 0.0f;
    if (!IsSitting(Talker->name())) {
        if (auto* wander = Talker->getComponent<kit::NpcWander>()) wander->stopMovement();
    } else {
        // A seated person has no wandering to stop, but the heading has to be saved before
        // anything in the conversation turns them; End_Talk() writes it back.
        Talker_Sit_Rotation_Y = Talker->transform().localEulerDeg().y;
    }
    if (Controller_Player* player = Controller_Player::Instance()) player->StartTalk();
    if (Scene_Game* game = Scene_Game::Instance()) game->Set_Talk_UI(true);
    if (Talk_Text) Talk_Text->setText(Talking());
    if (Talk_Name) Talk_Name->setText(SpeakerName(Talker->name()));
    if (label)
        if (auto* tweens = engine().system<kit::Tweens>()) tweens->fade(*label, 1.0f, 1.0f);
}

// Undoes Start_Talk() step by step, then offers the next person in range, and only then completes
// the mission. It copes with a talker that is null or destroyed, because update() calls it in
// those cases too.
void Manager_NPC_Talking::End_Talk() {
    if (!isTalking) return; // the close button and the pause may both ask
    Manager_Sounds::PlayEffect(SoundEffect::Toggle);
    // Kept aside because Talker may be replaced further down, while the mission must still go to
    // the person who was just spoken to.
    engine::GameObject* talker = Talker;
    if (talker && !talker->isDestroyed()) {
        if (!IsSitting(talker->name())) {
            if (auto* wander = talker->getComponent<kit::NpcWander>()) {
                wander->wander();
                wander->resumeMovement();
            }
        } else {
            engine::Log::info("Talker_Sit_Rotation_Y:" + std::to_string(Talker_Sit_Rotation_Y));
            const glm::vec3 euler = talker->transform().localEulerDeg();
            // Only the heading is put back; the other two angles stay as they are now.
            talker->transform().setLocalEulerDeg({euler.x, Talker_Sit_Rotation_Y, euler.z});
        }
    }
    if (Talk_Text) {
        // A talk closed early can still have the fade from Start_Talk() running on this label, so
        // it is stopped before the text is cleared.
        if (auto* tweens = engine().system<kit::Tweens>()) tweens->killAll(Talk_Text->gameObject());
        Talk_Text->setText("");
    }
    if (Scene_Game* game = Scene_Game::Instance()) game->Set_Talk_UI(false);
    isTalking = false;
    // LeaveRange() hands nobody over during a talk, so a player who left the talker's range but
    // stands in another one gets that person here. Without this they would have to step out and in
    // again.
    if (!isTalkable && !m_inside.empty() && m_inside.front()) {
        Talker = m_inside.front()->Person();
        isTalkable = true;
    }
    const TalkerInfo* info = talker ? FindTalker(talker->name()) : nullptr;
    if (!info) return;
    bool* done = MissionFlag(info->missionId);
    // The flag limits the call to the first conversation, so later ones end without asking the
    // mission manager.
    if (done && !*done) {
        if (Manager_Mission* missions = Manager_Mission::Instance())
            missions->SetDoneMission(info->missionId);
        *done = true;
    }
}

// Finds the live range that belongs to Talker. Dead references are skipped, since a const method
// cannot remove them, and null means the player is no longer in that person's range.
Controller_NPC_Talking* Manager_NPC_Talking::TalkerRange() const {
    for (const auto& ref : m_inside)
        if (Controller_NPC_Talking* range = ref.get(); range && range->Person() == Talker) return range;
    return nullptr;
}

void Manager_NPC_Talking::EnterRange(Controller_NPC_Talking& range) {
    // Removing the range before adding it keeps it in the list once, and dead references go at the
    // same time. Someone who is entered again moves to the back, so the front is the one the
    // player has been beside longest.
    std::erase_if(m_inside, [&](const auto& ref) { return !ref || ref.get() == &range; });
    m_inside.push_back(range.refAs<Controller_NPC_Talking>());
    if (isTalkable) return; // the first person stays the talker
    Talker = range.Person();
    isTalkable = true;
}

// With the player in the ranges of A and B and A as the talker, leaving B changes nothing, while
// leaving A makes B the talker. During a conversation only isTalkable drops, and End_Talk() does
// the handover later.
void Manager_NPC_Talking::LeaveRange(Controller_NPC_Talking& range) {
    std::erase_if(m_inside, [&](const auto& ref) { return !ref || ref.get() == &range; });
    if (range.Person() != Talker && isTalkable) return; // still beside the talker
    isTalkable = false;
    // Still standing in another person's range: that one is ready to talk at once.
    if (!isTalking && !m_inside.empty()) {
        // The erase above has dropped dead references, so the front one can be used without a
        // test.
        Talker = m_inside.front()->Person();
        isTalkable = true;
    }
}

void Manager_NPC_Talking::OnTalkButton() {
    const std::int64_t frame = engine().time().frameCount();
    // One press can arrive twice in a frame. Without this the first call would open the panel and
    // the second would close it at once.
    if (frame == m_lastPressFrame) return;
    m_lastPressFrame = frame;
    if (isTalking) {
        // Keyboard and pad players close the panel with the same button.
        End_Talk();
        return;
    }
    // Null covers both nobody being ready and a talker whose range is gone; either way the press
    // is answered with the refusal sound.
    Controller_NPC_Talking* range = isTalkable ? TalkerRange() : nullptr;
    if (range)
        range->StartTalking();
    else
        Manager_Sounds::PlayEffect(SoundEffect::Refused);
}

// Lights the button while a press would start a talk, and acts only when that state changes.
void Manager_NPC_Talking::LightTalkButton() {
    if (!TalkButton) return;
    const bool lit = isTalkable && !isTalking;
    if (lit == m_talkButtonLit) return;
    // The normal colour is read at the moment of lighting. Reading it in every lit frame would
    // save the highlight itself, and the button could not go back.
    if (lit) m_talkButtonColor = TalkButton->color;
    TalkButton->color = lit ? glm::vec4(0.15f, 0.55f, 0.95f, 0.9f) : m_talkButtonColor;
    m_talkButtonLit = lit;
}

void Manager_NPC_Talking::update() {
    LightTalkButton();
    if (!isTalking) return;
    // A talker switched off or carried away must not leave the panel open and the player stuck.
    engine::GameObject* body = Scene_Game::TryInstance() ? Scene_Game::TryInstance()->Player : nullptr;
    // The order of the tests matters: the null check guards the calls after it, and the distance
    // is measured only when the talker is not gone. Without a player object the distance test is
    // skipped.
    const bool gone = !Talker || Talker->isDestroyed() || !Talker->activeInHierarchy();
    const bool far =
        !gone && body &&
        glm::distance(Talker->transform().position(), body->transform().position()) > kLostTalkerDistanceM;
    if (gone || far) End_Talk();
}

} // namespace Velmora
