#pragma once
// The school's conversations: holds the thirteen talk tables, the person in whose range the
// player stands and whether a conversation is open; opens a conversation (the person stops
// and the player turns to it, the talk panel shows one line) and closes it (the person walks
// on or turns back to its seat, and its talking mission is completed once).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/singleton.h"
#include "kit/save/save_types.h"

namespace engine {
class GameObject;
class UiImage;
class UiText;
} // namespace engine

namespace Velmora {

class Controller_NPC_Talking;

class Manager_NPC_Talking : public engine::Component, public engine::SceneSingleton<Manager_NPC_Talking> {
  public:
    enum class LineRule { Any, Reception };
    struct TalkerInfo {
        const char* objectName;
        const kit::StringGrid* table;
        LineRule rule;
        const char* missionId;
    };
    // Beyond this distance from its talker the player cannot still be in a conversation
    // (a reset or a jump carried it away): the conversation closes.
    static constexpr float kLostTalkerDistanceM = 8.0f;

    Manager_NPC_Talking();

    bool isTalkable = false;
    bool isTalking = false;
    engine::GameObject* Talker = nullptr;
    engine::UiText* Talk_Text = nullptr;
    // The speaker's name over the line, as the mission list calls the person.
    engine::UiText* Talk_Name = nullptr;
    // The on-screen talk button, lit while someone is in range to be spoken to.
    engine::UiImage* TalkButton = nullptr;
    float Talker_Sit_Rotation_Y = 0.0f;
    bool isMissionDone_21 = false, isMissionDone_22 = false, isMissionDone_23 = false,
         isMissionDone_24 = false, isMissionDone_25 = false, isMissionDone_26 = false,
         isMissionDone_27 = false, isMissionDone_28 = false, isMissionDone_29 = false,
         isMissionDone_30 = false, isMissionDone_31 = false, isMissionDone_32 = false,
         isMissionDone_33 = false;
    kit::StringGrid dl_Jones, dl_Yuna, dl_Robot6, dl_Tatsumi, dl_Kouchou, dl_Rapper_Sit, dl_Robber,
        dl_Lv1_Class_Teacher, dl_Rin_Sit, dl_Masao_AI, dl_Yuki_AI, dl_Aoi_Sailor_AI, dl_Yui_AI;

    void Start_Talk();
    std::string Talking();
    void End_Talk();
    engine::GameObject* IsTalker() const { return Talker; }

    // The thirteen talkers in mission order, and the one an object name stands for (null: none).
    const std::vector<TalkerInfo>& Talkers() const { return m_talkers; }
    const TalkerInfo* FindTalker(const std::string& objectName) const;
    // The talking mission of a person ("" for a name outside the table).
    static std::string MissionOf(const std::string& objectName);
    // "Jones" / "ジョーンズ" for "Jones_AI", in the current language ("" outside the table).
    std::string SpeakerName(const std::string& objectName) const;
    static bool IsSitting(const std::string& objectName);

    // Talking ranges: the player entering or leaving one, and a range that went away (its
    // person switched off). The first range entered gives the talker; leaving it while still
    // inside another hands the talk over to that one.
    void EnterRange(Controller_NPC_Talking& range);
    void LeaveRange(Controller_NPC_Talking& range);
    // One press of the talk button, however many ranges watch it: the first report in a frame
    // acts (a start, a close while talking, or the refusal sound), the rest are ignored.
    void OnTalkButton();

    void awake() override;
    void start() override;
    void update() override;

  private:
    bool* MissionFlag(const std::string& missionId);
    void LightTalkButton();
    Controller_NPC_Talking* TalkerRange() const;

    std::vector<TalkerInfo> m_talkers;
    std::vector<engine::Ref<Controller_NPC_Talking>> m_inside; // ranges the player stands in, oldest first
    std::int64_t m_lastPressFrame = -1;
    glm::vec4 m_talkButtonColor{0.0f};
    bool m_talkButtonLit = false;
};

} // namespace Velmora
