#pragma once
// The under popup: announces a completed lesson or mission with the medals it paid, and a
// course lesson cleared again. Announcements that arrive while one plays wait their turn,
// so the player sees each in full and in order.
#include <cstddef>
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
    static constexpr PopupTimings kTimings{2.5f, 0.5f, 0.4f, 1.5f, 2.0f};
    // A burst of completions beyond this drops its oldest waiting announcement.
    static constexpr std::size_t kMaxPending = 8;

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
    void Close();

    // Playing now (the panel is up and its animation runs).
    bool IsAnimating() const;
    std::size_t PendingCount() const { return pending.size(); }

    void awake() override;
    void start() override;

  private:
    struct Announcement {
        std::string message;
        bool isLesson = false; // picks the background
    };
    void Announce(Announcement a);
    void Play(const Announcement& a);

    std::deque<Announcement> pending;
};

} // namespace Velmora
