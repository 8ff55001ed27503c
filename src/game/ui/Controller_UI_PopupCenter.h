#pragma once
// The centre popup: announces the state of a course run (ready, start, clear, time out,
// course out). The panel grows and fades in, fades out and hides itself; a new show
// replaces the one on screen. Also home of the grow-and-fade animation both popups share.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "engine/ui/ui_image.h"
#include "kit/tween/tween_handle.h"

namespace engine {
class GameObject;
class UiText;
} // namespace engine

namespace Velmora {

// Lengths of the popup animation's tweens, in scaled seconds.
struct PopupTimings {
    float growS;
    float pictureInS;
    float textInS;
    float pictureOutS;
    float textOutS;
};

// The three sequences of one popup animation.
struct PopupSequences {
    kit::TweenHandle fadeIn;
    kit::TweenHandle fadeOut;
    kit::TweenHandle whole;
};

// Grows `panel` to 1.1 while the picture fades to 0.8 and the label to 1 (on the same curve,
// so the text never shows ahead of its panel), then fades both out; `onDone` runs when all of it has played. Invalid handles (and an error line) when
// the tween system or a screen element is missing.
PopupSequences PlayPopupAnimation(engine::Component& owner, engine::GameObject& panel,
                                  engine::UiImage& picture, engine::UiText& label,
                                  const PopupTimings& timings, std::function<void()> onDone);
// The panel at its resting place, or moved by `drivingOffset` while the player drives, so
// that it stays clear of the driving controls.
void PlacePopupForDriving(engine::GameObject& panel, glm::vec2 restingPos, glm::vec2 drivingOffset);
// Back to the resting look: scale 1, picture and label transparent.
void ResetPopupLook(engine::GameObject* panel, engine::UiImage* picture, engine::UiText* label);
// A full screen freezes the world and with it a popup's animation: a half-played panel would
// stand there dimmed, cut by the screen's card. It stays out of sight while play is frozen and
// goes on from where it stood when play resumes.
void HidePopupWhileFrozen(engine::GameObject* panel);

class Controller_UI_PopupCenter : public engine::Component,
                                  public engine::SceneSingleton<Controller_UI_PopupCenter> {
  public:
    static constexpr PopupTimings kTimings{1.0f, 0.7f, 0.7f, 0.9f, 0.9f};
    // At the wheel the banner moves right, off the steering wheel, and down below the under
    // popup, which a course clear shows with it (reference pixels).
    static constexpr glm::vec2 kDrivingOffset{200.0f, 49.0f};

    engine::GameObject* Popup = nullptr;
    engine::UiImage* Popup_Img = nullptr;
    engine::UiText* Popup_txt = nullptr;
    engine::UiText* rText = nullptr;
    engine::UiSprite pLesson;
    engine::UiSprite pMission;
    kit::TweenHandle fadeInSequence;
    kit::TweenHandle fadeOutSequence;
    kit::TweenHandle sequence;

    void Show(const std::string& TYPE, bool isLessonDone);
    void Close();

    // The message of a course-run state in one language.
    static std::string MessageFor(const std::string& TYPE, bool isLessonDone, bool isJapanese);

    void awake() override;
    void start() override;
    void lateUpdate() override { HidePopupWhileFrozen(Popup); }

  private:
    glm::vec2 restingPos{0.0f};
};

} // namespace Velmora
