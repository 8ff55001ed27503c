/*
 * Plays short announcements on one panel and holds the helpers that Controller_UI_PopupUnder uses
 * as well. Show() stops a running animation, places the panel, sets text and picture, and starts a
 * sequence whose end calls Close(); Close() resets the look and deactivates the panel.
 * PlayPopupAnimation() fades the picture and the label, while HidePopupWhileFrozen() writes the
 * alpha of the panel's own rect.
 */
#include "game/ui/Controller_UI_PopupCenter.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/core/Manager_Game.h"
#include "game/scenes/Scene_Game.h"
#include "kit/tween/tweens.h"

namespace Velmora {

namespace {

engine::UiRect* rectOf(engine::Component* c) {
    return c ? c->gameObject().getComponent<engine::UiRect>() : nullptr;
}

} // namespace

PopupSequences PlayPopupAnimation(engine::Component& owner, engine::GameObject& panel,
                                  engine::UiImage& picture, engine::UiText& label,
                                  const PopupTimings& timings, std::function<void()> onDone) {
    kit::Tweens* tweens = owner.engine().system<kit::Tweens>();
    engine::UiRect* pictureRect = rectOf(&picture);
    engine::UiRect* labelRect = rectOf(&label);
    // All three are checked before a tween is made, so a failure leaves nothing half started.
    // onDone is not called on this path.
    if (!tweens || !pictureRect || !labelRect) {
        engine::Log::error(owner.gameObject().name() +
                           ": popup animation needs the tween system and screen elements");
        return {};
    }
    PopupSequences s;
    s.fadeIn = tweens->sequence();
    // append() starts a stage and join() runs a tween beside it, so a stage lasts as long as its
    // longest tween. With the centre popup's timings, growing for 1.0 s beside fades of 0.7 s
    // makes 1.0 s, and 0.9 s of fading out follows: 1.9 s in all. The under popup takes 2.5 + 2.0
    // = 4.5 s.
    s.fadeIn.append(tweens->scale(panel, glm::vec3(1.1f), timings.growS).setEase(kit::Ease::InSine))
        .join(tweens->fade(*pictureRect, 0.8f, timings.pictureInS).setEase(kit::Ease::InSine))
        .join(tweens->fade(*labelRect, 1.0f, timings.textInS).setEase(kit::Ease::InSine));
    s.fadeOut = tweens->sequence();
    s.fadeOut.append(tweens->fade(*pictureRect, 0.0f, timings.pictureOutS).setEase(kit::Ease::InSine))
        .join(tweens->fade(*labelRect, 0.0f, timings.textOutS).setEase(kit::Ease::InSine));
    s.whole = tweens->sequence();
    // Linked to the owner: the end call reaches into it and must not outlive it.
    s.whole.setLink(owner.gameObject()).append(s.fadeIn).append(s.fadeOut).onComplete(std::move(onDone));
    return s;
}

// The place is computed from restingPos, not from where the panel stands now, so repeated shows
// while driving don't add up the offset. A resting place of (0, 100) with the offset (200, 49)
// gives (200, 149) each time. Without a game scene the resting place is used.
void PlacePopupForDriving(engine::GameObject& panel, glm::vec2 restingPos, glm::vec2 drivingOffset) {
    const Scene_Game* game = Scene_Game::TryInstance();
    if (auto* rect = panel.getComponent<engine::UiRect>())
        rect->anchoredPosition = restingPos + (game && game->IsDriving() ? drivingOffset : glm::vec2(0.0f));
}

void ResetPopupLook(engine::GameObject* panel, engine::UiImage* picture, engine::UiText* label) {
    if (panel) {
        // The grow tween ends at 1.1; without this reset the next one would start there and show
        // no growth.
        panel->transform().setLocalScale(glm::vec3(1.0f));
        if (auto* rect = panel->getComponent<engine::UiRect>()) rect->scale = glm::vec2(1.0f);
    }
    if (engine::UiRect* rect = rectOf(picture)) rect->alpha = 0.0f;
    // The label may be null here: callers pass rText, which stays unset until something has been
    // shown.
    if (engine::UiRect* rect = rectOf(label)) rect->alpha = 0.0f;
}

// Writes the alpha on each call, 1 included, so the panel comes back by itself once isPause
// clears. A missing manager counts as not paused.
void HidePopupWhileFrozen(engine::GameObject* panel) {
    const Manager_Game* gm = Manager_Game::Instance();
    if (engine::UiRect* rect = panel ? panel->getComponent<engine::UiRect>() : nullptr)
        rect->alpha = gm && gm->isPause ? 0.0f : 1.0f;
}

// TYPE is matched exactly, and whatever matches no name falls through to the course-out message.
// isLessonDone changes the word for "Start" in both languages, but for "Clear" only in Japanese.
std::string Controller_UI_PopupCenter::MessageFor(const std::string& TYPE, bool isLessonDone,
                                                  bool isJapanese) {
    if (isJapanese) {
        const std::string word = isLessonDone ? "挑戦" : "教習";
        if (TYPE == "Ready") return "Ready";
        if (TYPE == "Start") return word + " 開始";
        if (TYPE == "Clear") return word + " クリア!";
        if (TYPE == "TimeOut") return "タイムアウト...";
        return "コースアウト...";
    }
    const std::string word = isLessonDone ? "Challenge" : "Lesson";
    if (TYPE == "Ready") return "Ready";
    if (TYPE == "Start") return word + " Start";
    if (TYPE == "Clear") return "Clear !";
    if (TYPE == "TimeOut") return "Time Out...";
    return "Course Out...";
}

void Controller_UI_PopupCenter::awake() {
    SetInstance(this);
    // Taken here because Show() overwrites anchoredPosition with a place derived from this value.
    if (engine::UiRect* rect = Popup ? Popup->getComponent<engine::UiRect>() : nullptr)
        restingPos = rect->anchoredPosition;
}

void Controller_UI_PopupCenter::start() {
    if (Popup) Popup->setActive(false);
}

void Controller_UI_PopupCenter::Show(const std::string& TYPE, bool isLessonDone) {
    if (!Popup || !Popup_Img || !Popup_txt) {
        engine::Log::error("Controller_UI_PopupCenter: panel not wired");
        return;
    }
    Popup->setActive(true);
    // The old animation stops where it is; the new one grows from there.
    sequence.kill(false);
    PlacePopupForDriving(*Popup, restingPos, kDrivingOffset);
    Popup_txt->setText(MessageFor(TYPE, isLessonDone, Manager_Game::IsDeviceLanguage() == "Japanese"));
    Popup_Img->setSprite(isLessonDone ? pMission : pLesson);
    rText = Popup_txt;
    const PopupSequences s =
        PlayPopupAnimation(*this, *Popup, *Popup_Img, *rText, kTimings, [this] { Close(); });
    fadeInSequence = s.fadeIn;
    fadeOutSequence = s.fadeOut;
    sequence = s.whole;
}

void Controller_UI_PopupCenter::Close() {
    // Also stops an animation still running when Close is called from outside.
    sequence.kill(false);
    ResetPopupLook(Popup, Popup_Img, rText);
    if (Popup) Popup->setActive(false);
}

} // namespace Velmora
