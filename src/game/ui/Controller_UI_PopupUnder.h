#pragma once
// The under popup: announces a completed lesson or mission with the medals it paid, and a
// course lesson cleared again. Announcements that arrive while one plays wait their turn,
// in order, but never much longer than two seconds: the one on screen makes way early. At the
// wheel the panel sits high, clear of the pedals, the wheel and the get-off button.
#include <deque>
#include <string>

#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "engine/ui/ui_image.h"
#include "game/ui/Controller_UI_PopupCenter.h"
#include "kit/tween/tween_handle.h"

namespace engine {
class GameObject;
class UiText;
} // namespace engine

namespace Velmora {

class Controller_UI_PopupUnder : public engine::Component,
                                 public engine::SceneSingleton<Controller_UI_PopupUnder> {
  public:
    static constexpr PopupTimings kTimings{2.5f, 0.5f, 0.5f, 2.0f, 2.0f};
    // The longest an announcement waits behind the moment it was made (scaled seconds).
    static constexpr float kMaxWaitS = 2.0f;
    // However many wait, the one on screen shows at least this long.
    static constexpr float kShortestShowS = 0.2f;
    // At the wheel the panel moves up into the free band below the timers, above the centre
    // banner (reference pixels).
    static constexpr glm::vec2 kDrivingOffset{0.0f, -466.0f};
    // Some names carry a line break of their own; their three lines are set smaller so the
    // panel keeps the height that leaves it clear of the controls at the wheel.
    static constexpr float kThreeLineFontScale = 0.8f;

    engine::GameObject* Popup = nullptr;
    engine::UiImage* Popup_Img = nullptr;
    engine::UiText* Popup_txt = nullptr;
    engine::UiText* rText = nullptr;
    engine::UiSprite pLesson;
    engine::UiSprite pMission;
    kit::TweenHandle fadeInSequence;
    kit::TweenHandle fadeOutSequence;
    kit::TweenHandle sequence;

    // TYPE "Lesson" with a lesson ID, anything else with a mission ID.
    void Show(const std::string& TYPE, const std::string& ID);
    // A course lesson of the reward medal list cleared again, paying Medal.
    void ShowDoneLesson(const std::string& ID, int Medal);
    // A line of its own (a course's best time).
    void ShowText(const std::string& message) { Announce({message, true}); }
    void Close();

    // Playing now (the panel is up and its animation runs).
    bool IsAnimating() const;
    std::size_t PendingCount() const { return pending.size(); }

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override { HidePopupWhileFrozen(Popup); }

  private:
    struct Announcement {
        std::string message;
        bool isLesson = false; // picks the background
        double madeAtS = 0.0;
    };
    void Announce(Announcement a);
    void Play(const Announcement& a);
    // Whether the one on screen must make way now so that no waiting one starts late.
    bool MustMakeWay() const;

    std::deque<Announcement> pending;
    double clockS = 0.0; // scaled time of this scene
    double shownAtS = 0.0;
    glm::vec2 restingPos{0.0f};
    float twoLineFontSize = 0.0f; // the label's size as built
};

} // namespace Velmora
