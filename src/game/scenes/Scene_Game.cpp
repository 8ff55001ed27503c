/*
 * Brings up the saved state of play, advances it frame by frame, and moves it between play and the
 * screens that cover it. awake loads the fields, start settles music, course and hint from them,
 * and update ticks the clocks and the save cycle unless the game is paused. The reception, control
 * choice and result screens freeze play as they open and unfreeze it as they close. A lesson ends
 * in two stages: it is first frozen behind the result screen, where it can still be resumed or
 * extended, and then ended by Close_Result or Close_Abort.
 */
#include "game/scenes/Scene_Game.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_text.h"
#include "game/audio_ads/Controller_AdMob.h"
#include "game/audio_ads/Manager_Sounds.h"
#include "game/core/Manager_Game.h"
#include "game/core/MedalWallet.h"
#include "game/core/SaveData.h"
#include "game/driving/Controller_UI_Reception.h"
#include "game/driving/Controller_UI_Result_Lesson.h"
#include "game/driving/DriveMode.h"
#include "game/driving/Manager_Driving.h"
#include "game/lessons/CourseParts.h"
#include "game/lessons/Manager_Lesson.h"
#include "game/driving/Controller_UI_ControlChoice.h"
#include "game/scenes/RepeatRewards.h"
#include "game/scenes/SceneInterstitials.h"
#include "game/ui/Controller_UI_Player.h"
#include "game/ui/Controller_UI_ToolTip.h"
#include "game/world/Controller_Player.h"
#include "game/world/Manager_Mission.h"
#include "game/world/Manager_NPC_Talking.h"

namespace Velmora {

Scene_Game::Scene_Game() : RewardMedalList(RepeatRewards::List()) {}

int Scene_Game::FindDoneLessonNum(const std::string& ID) const { return RepeatRewards::Find(RewardMedalList, ID); }

bool Scene_Game::IsDriving() const {
    if (const Manager_Driving* driving = Manager_Driving::TryInstance()) return driving->isDriving;
    // Before the driving manager exists (scene creation), the saved flag is its state.
    return SaveData::Load(SaveKeys::isDriving).value_or(false);
}

void Scene_Game::awake() {
    SetInstance(this);
    if (Controller_AdMob* ads = Controller_AdMob::TryInstance()) ads->SetSceneMusic(refAs<Scene_Game>());
    SaveData::Analytics().logLevelStart("Scene_Game");
    setActive(UI_FirstBlinder, true);

    interstitial_count = SaveData::Load(SaveKeys::InterstitialCount).value_or(0);
    // Has to come before the LoadOrCreate below, which may create the key and so hide that it was
    // missing.
    if (!SaveData::Exists(SaveKeys::ControlDriveMode)) Controller_UI_ControlChoice::NoteFreshInstall();
    // A stored mode wins. Without one, an interstitial count of 0 gives mode 1 and a higher count
    // gives mode 0, so the count must be loaded first.
    ControlDriveMode = SaveData::LoadOrCreate(SaveKeys::ControlDriveMode, interstitial_count == 0 ? 1 : 0);
    TipsDisplay = SaveData::LoadOrCreate(SaveKeys::TipsDisplay);

    const int medal = SaveData::LoadOrCreate(SaveKeys::medal);
    DispMedalTxt(medal);
    engine::Log::info("medal:" + std::to_string(medal));

    // Serves as the fallback for both clocks, so a clock with no saved value begins at one frame's
    // step.
    const float step = engine().time().deltaTime();
    isLesson = SaveData::LoadOrCreate(SaveKeys::isLesson);
    LessonTime = SaveData::LoadOrCreate(SaveKeys::LessonTime, step);
    isCourse = SaveData::LoadOrCreate(SaveKeys::isCourse);
    curCourseName = SaveData::LoadOrCreate(SaveKeys::curCourseName);
    CourseTime = SaveData::LoadOrCreate(SaveKeys::CourseTime, step);
    engine::Log::info("isLesson:" + std::string(isLesson ? "True" : "False") + " LessonTime:" + m_lessonClock.Text());

    // The time scale belongs to the engine and not to this scene, so it is set here instead of
    // relying on what was left before.
    engine().time().setTimeScale(1.0f);
    for (engine::GameObject* hidden : {UI_Pause, UI_Reception, UI_ResultLesson, UI_Talk, UI_ControlChoice})
        setActive(hidden, false);
    for (engine::GameObject* shown : {UI_PopupUnder, UI_PopupCenter, UI_PopupAlert, UI_ToolTip}) setActive(shown, true);
    // Needs ControlDriveMode from above, because a player who was saved while driving gets the
    // control set of that mode.
    ShowPlayerControls();

    const int chara = Manager_Game::Instance() ? Manager_Game::Instance()->CharaID : 0;
    // Stays null when CharaID matches no filled slot; in that case all the models are switched
    // off. Empty slots are skipped but still count as indexes.
    Player = nullptr;
    for (std::size_t i = 0; i < Players.size(); ++i) {
        if (!Players[i]) continue;
        Players[i]->setTag("Player");
        const bool chosen = static_cast<int>(i) == chara;
        Players[i]->setActive(chosen);
        if (chosen) Player = Players[i];
    }
    isLesson004 = false;
}

void Scene_Game::ShowControls(bool isDriving) {
    setActive(UI_RCC, isDriving);
    // Walking ignores the chosen drive mode and leaves UI_RCC_Pedals as it was; the driving branch
    // sets it again whenever it runs.
    if (!isDriving) {
        setActive(UI_CF2_Joystick, true);
        setActive(UI_CF2_WheelHandle, false);
        setActive(UI_RCC_Buttons, false);
        setActive(UI_RCC_JoyStick, false);
        setActive(UI_RCC_Plain, false);
        return;
    }
    const DriveModeInfo& mode = DriveModeOf(ControlDriveMode);
    setActive(UI_CF2_Joystick, mode.walkStick);
    setActive(UI_CF2_WheelHandle, mode.wheel);
    setActive(UI_RCC_Buttons, mode.steerButtons);
    setActive(UI_RCC_JoyStick, mode.driveStick);
    setActive(UI_RCC_Plain, mode.plainButtons);
    // The pedals are the exact opposite of the plain buttons, so one of the two sets is switched
    // on in each drive mode.
    setActive(UI_RCC_Pedals, !mode.plainButtons);
}

void Scene_Game::ShowPlayerControls() {
    setActive(UI_CF2, true);
    ShowControls(IsDriving());
}

void Scene_Game::HidePlayerControls() {
    // Only the two roots are switched off. ShowControls turns UI_RCC back on for driving but does
    // not touch UI_CF2, so controls hidden here have to come back through ShowPlayerControls.
    setActive(UI_CF2, false);
    setActive(UI_RCC, false);
}

void Scene_Game::start() {
    // Play begins unpaused; an ad shown just below may hold it at once.
    if (Manager_Game* gm = Manager_Game::Instance()) {
        gm->isGame = false;
        gm->isPause = false;
    }
    // When an ad is on screen the music is not started here, since it would play underneath the
    // ad.
    if (!m_interstitials.AtStart()) StartBGM();

    setActive(FPS_CNT, false);
    // The flag comes from the save read in awake, so a course that was running when play last
    // stopped is taken up again here.
    if (isCourse) Set_Course();
    const char* tipId = isLesson ? "000" : "005";
    if (Controller_UI_ToolTip* tip = Controller_UI_ToolTip::Instance()) tip->Show(tipId);
    engine::Log::info(std::string("Tooltip: ") + tipId);
    const Manager_Mission* missions = Manager_Mission::TryInstance();
    isMissionDone_0000 = missions && missions->CheckDoneMission("0000");
}

void Scene_Game::update() {
    if (const Manager_Game* gm = Manager_Game::Instance(); gm && gm->isPause) return;
    // Read once, before Finish_CarLesson can freeze the scene, so on the frame the time runs out
    // the course clock and the save cycle still get the full step.
    const float dt = engine().time().deltaTime();
    if (isLesson) {
        if (m_lessonClock.Tick(dt, LessonTime_Txt)) Finish_CarLesson();
        if (isCourse) m_courseRun.Tick(dt, CourseTime_Txt);
    }
    // Built after the ticks, so the saved clocks include this frame.
    m_saveCycle.Run(dt, {isLesson, LessonTime, isCourse, CourseTime});
}

// Writes the lesson clock even when no lesson is on, unlike the two-second cycle, and does not
// write the course clock.
void Scene_Game::DoSave() { m_saveCycle.SaveAll(LessonTime); }

void Scene_Game::DispMedalTxt(int MEDAL) {
    if (medal_txt) medal_txt->setText(std::to_string(MEDAL));
}

void Scene_Game::SetPause() { m_pause.Toggle(); }

void Scene_Game::SetControlDriveMode(int mode) {
    Manager_Sounds::PlayEffect(SoundEffect::Tap);
    ControlDriveMode = mode;
    SaveData::Save(SaveKeys::ControlDriveMode, mode);
    // On foot nothing changes on screen; the stored mode is picked up the next time ShowControls
    // runs for driving.
    if (!IsDriving()) return;
    if (Manager_Driving* driving = Manager_Driving::Instance()) driving->SwitchDriveController();
    if (Controller_UI_ToolTip* tip = Controller_UI_ToolTip::Instance()) tip->Show("001");
}

bool Scene_Game::DrivesByBigButtons() const { return DriveModeOf(ControlDriveMode).plainButtons; }

void Scene_Game::SetControlChoice(bool STATUS) {
    if (STATUS) {
        HidePlayerControls();
        setActive(UI_ControlChoice, true);
        m_pause.Freeze(true);
        return;
    }
    // Play is unfrozen before the controls return, the reverse of the opening order above.
    m_pause.Freeze(false);
    ShowPlayerControls();
    setActive(UI_ControlChoice, false);
}

void Scene_Game::Add_Medals() {
    Manager_Sounds::PlayEffect(SoundEffect::MedalGift);
    const std::optional<std::int32_t> balance = MedalWallet::Credit(5000);
    // No balance means nothing was credited, so the shown number is left as it is.
    if (!balance) {
        engine::Log::info("メダルの記録がありません");
        return;
    }
    DispMedalTxt(*balance);
}

void Scene_Game::MuteSounds(bool STATUS) { m_pause.Mute(STATUS); }

void Scene_Game::setFPS_CNT(bool STATUS) { setActive(FPS_CNT, STATUS); }

void Scene_Game::Reset_PlayerPos() {
    Manager_Sounds::PlayEffect(SoundEffect::Close);
    const bool driving = IsDriving();
    SaveData::Analytics().logEvent("Reset_PlayerPos", {{"isDriving", driving}, {"isLesson", isLesson}});
    // A running course is left before anyone is moved, and counts as an exit that was not a
    // time-out.
    if (isCourse) {
        isCourse = false;
        DoExit_Course(false);
    }
    Manager_Driving* drivingManager = Manager_Driving::Instance();
    Controller_Player* player = Controller_Player::Instance();
    // Three cases: in a car only the driving manager resets; on foot during a lesson it resets too
    // and the player jumps to the park; on foot outside a lesson only the player is reset.
    if (driving) {
        if (drivingManager) drivingManager->ResetPos();
    } else if (isLesson) {
        if (drivingManager) drivingManager->ResetPos();
        if (player) player->JumpToPark();
    } else if (player) {
        player->ResetPos();
    }
}

void Scene_Game::Set_Talk_UI(bool STATUS) {
    if (STATUS) {
        HidePlayerControls();
        setActive(UI_CF2_Joystick, false);
        setActive(UI_ToolTip, false);
        setActive(UI_Talk, true);
        return;
    }
    setActive(UI_Talk, false);
    setActive(UI_ToolTip, true);
    // The talk panel is gone at once but the controls wait 0.3 seconds, so the state is checked
    // when the timer fires and not when it is set.
    after(0.3f, [this] {
        // A talk opened again within the delay, or the pause, keeps the controls hidden.
        const Manager_NPC_Talking* talk = Manager_NPC_Talking::TryInstance();
        const Manager_Game* gm = Manager_Game::Instance();
        if ((talk && talk->isTalking) || (gm && gm->isPause)) return;
        ShowPlayerControls();
    });
}

void Scene_Game::StartBGM() { m_pause.StartMusic(); }

void Scene_Game::StopBGM() { m_pause.StopMusic(); }

void Scene_Game::Delete_ES3() {
    Manager_Sounds::PlayEffect(SoundEffect::Close);
    SaveData::DeleteAll();
}

void Scene_Game::ShuffleIntArray(std::vector<int>& deck) {
    const int n = static_cast<int>(deck.size());
    for (int i = 0; i < n; ++i) std::swap(deck[static_cast<std::size_t>(i)],
                                          deck[static_cast<std::size_t>(engine().random().range(0, n))]);
}

// ---- lesson life cycle -------------------------------------------------------------

void Scene_Game::SetLessonHud(bool buttons, bool lessonTimer) {
    if (Controller_UI_Player* hud = Controller_UI_Player::Instance()) {
        hud->EnableBtns(buttons);
        hud->DisplayLessonTimer(lessonTimer);
    }
}

void Scene_Game::ShowBanner(bool shown) {
    if (Controller_AdMob* ads = Controller_AdMob::Instance()) {
        if (shown) ads->ShowBanner();
        else ads->HideBanner();
    }
}

void Scene_Game::SetReception(bool STATUS) {
    if (STATUS) {
        HidePlayerControls();
        setActive(UI_Reception, true);
        // The screen object is switched on before its controller is asked to fill it.
        if (Controller_UI_Reception* reception = Controller_UI_Reception::Instance()) reception->ShowScreen();
        if (Controller_UI_Player* hud = Controller_UI_Player::Instance()) hud->EnableBtns(false);
        m_pause.Freeze(true);
        return;
    }
    m_pause.Freeze(false);
    ShowPlayerControls();
    setActive(UI_Reception, false);
    if (Controller_UI_Player* hud = Controller_UI_Player::Instance()) hud->EnableBtns(true);
    // Saves at once, so leaving the reception does not depend on the two-second cycle for its next
    // save.
    DoSave();
}

void Scene_Game::RunLessonFor(float SetTime, engine::GameObject* closingScreen) {
    // Starting and extending both come from a frozen screen, so play is released before the clock
    // is set. The two differ only in which screen is closed.
    m_pause.Freeze(false);
    m_lessonClock.Run(SetTime, engine().time().deltaTime());
    isLesson = true;
    SaveData::Save(SaveKeys::isLesson, true);
    SetLessonHud(true, true);
    ShowPlayerControls();
    setActive(closingScreen, false);
    // Writes the new lesson time right after the flag saved above, so the stored flag and clock
    // belong to the same lesson even if play stops before the next cycle.
    DoSave();
}

void Scene_Game::Start_CarLesson(float SetTime) { RunLessonFor(SetTime, UI_Reception); }

// Set, not added: the result screen offers the extension only once the time has run out.
void Scene_Game::Extend_CarLesson(float SetTime) { RunLessonFor(SetTime, UI_ResultLesson); }

namespace {

// Marks the first-lesson milestone once; true when this call marked it.
bool markFirstLesson(const char* logLine) {
    Manager_Lesson* lessons = Manager_Lesson::Instance();
    // A missing lesson manager gives the same answer as a milestone already reached, so the caller
    // then announces nothing.
    if (!lessons || lessons->CheckDoneLesson("004")) return false;
    if (logLine) engine::Log::info(logLine);
    lessons->SetDoneLesson("004");
    return true;
}

bool licenceIsDue() {
    const Manager_Lesson* lessons = Manager_Lesson::Instance();
    // A level of 0 or below means no licence is held. Without a lesson manager the licence is not
    // due.
    return lessons && lessons->CheckDoneLessonAll() && lessons->LicenseLevel <= 0;
}

} // namespace

// The result screen over the frozen scene, when the time is up or the player asks to abort:
// the first-lesson milestone, then the result or the abort question, or the licence once
// every lesson is done and none is held yet.
void Scene_Game::StopLessonBehindResultScreen(bool timeUp) {
    m_pause.Freeze(true);
    SetLessonHud(false, false);
    setActive(UI_ResultLesson, true);
    // Runs before licenceIsDue because marking lesson "004" may complete the full set, and the
    // licence then appears on this same screen. The flag is only raised here, not lowered: if the
    // player resumes after an abort question, the milestone is already marked and this call
    // returns false, yet the later close still finds the flag set.
    if (markFirstLesson(timeUp ? "SetDoneLesson()" : nullptr)) isLesson004 = true;
    if (licenceIsDue()) {
        // The licence takes the place of the result or the abort question, including its sound.
        ShowGetLicense();
    } else {
        Manager_Sounds::PlayEffect(timeUp ? SoundEffect::TimeUp : SoundEffect::Tap);
        if (Controller_UI_Result_Lesson* result = Controller_UI_Result_Lesson::Instance()) {
            if (timeUp) result->ShowResult();
            else result->ShowAbort();
        }
    }
    ShowBanner(true);
}

void Scene_Game::Finish_CarLesson() {
    // Requested now so that an ad has time to load while the player reads the result; it is shown,
    // if at all, when the screen closes.
    if (Controller_AdMob* ads = Controller_AdMob::Instance()) ads->RequestInterstitial();
    StopLessonBehindResultScreen(true);
}

void Scene_Game::Show_Abort() {
    if (Controller_AdMob* ads = Controller_AdMob::Instance()) ads->RequestInterstitial();
    SaveData::Analytics().logEvent("Lesson_Abort_Show", {{"curCourseName", curCourseName}});
    // The pause screen is hidden first, so the abort question does not open together with it.
    setActive(UI_Pause, false);
    StopLessonBehindResultScreen(false);
}

void Scene_Game::Resume_CarLesson() {
    m_pause.Freeze(false);
    SaveData::Analytics().logEvent("Lesson_Abort_Resume", {{"curCourseName", curCourseName}});
    // Undoes what StopLessonBehindResultScreen hid. The lesson clock is not touched, so the
    // countdown goes on from where it stopped.
    SetLessonHud(true, true);
    ShowPlayerControls();
    setActive(UI_ResultLesson, false);
    DoSave();
    ShowBanner(false);
}

// Ends the lesson from the result or abort screen: play goes on, the lesson cars and the player go home.
void Scene_Game::EndLesson(const char* event) {
    m_pause.Freeze(false);
    SaveData::Analytics().logEvent(event, {{"curCourseName", curCourseName}});
    isLesson = false;
    // Saved at once, so a restart does not take up a lesson that has ended. isCourse is left alone
    // here; both callers deal with a running course after this returns.
    SaveData::Save(SaveKeys::isLesson, false);
    EndRunsNotRecordedByScene(); // the recorded run, if any, ends through the course exit
    if (Manager_Driving* driving = Manager_Driving::Instance()) driving->ResetAllLessonCarPos();
    if (Controller_Player* player = Controller_Player::Instance()) player->ResetPos();
}

void Scene_Game::LeaveResultScreen() {
    if (Controller_UI_Player* hud = Controller_UI_Player::Instance()) hud->EnableBtns(true);
    setActive(UI_ResultLesson, false);
    ShowPlayerControls();
}

void Scene_Game::Close_Result() {
    EndLesson("Lesson_Result_Done");
    // A run still on when the lesson ends leaves through its checker, as on an abort, so the
    // checker does not stay running without a clock.
    if (isCourse) DoExit_Course(false);
    End_Course();
    LeaveResultScreen();
    ShowBanner(false);

    const Manager_Lesson* lessons = Manager_Lesson::Instance();
    const int level = lessons ? lessons->LicenseLevel : 0;
    // A milestone closed at level 0 gets the popup and no ad; at level 0 without the milestone the
    // ad is shown. If the licence was granted on this result screen, the level is already above 0
    // and the mission branch runs instead.
    const bool notice = isLesson004 && level == 0;
    if (notice)
        if (Manager_Lesson* l = Manager_Lesson::Instance()) l->ShowPopupFor004();
    if (level <= 0) {
        isLesson004 = false;
        if (!notice) m_interstitials.AfterResult();
    } else {
        const Manager_Mission* missions = Manager_Mission::Instance();
        if (missions && !missions->CheckDoneMission("0015")) {
            // After the milestone the mission is marked one second later through the timer;
            // otherwise it is marked at once. The check above keeps it from being marked again.
            if (isLesson004) SetDoneMission0015();
            else if (Manager_Mission* m = Manager_Mission::Instance()) m->SetDoneMission("0015");
        }
        isLesson004 = false;
    }
    // Comes after EndLesson has sent the cars and the player home, so those are the positions
    // stored.
    DoSave();
}

void Scene_Game::Close_Abort() {
    EndLesson("Lesson_Abort_Done");
    // Called without testing isCourse, unlike Close_Result, so Exit also runs for an abort with no
    // course on.
    DoExit_Course(false);
    End_Course();
    LeaveResultScreen();

    // The popup replaces the ad moment altogether: AfterAbort is not called, so this abort does
    // not raise the interstitial count.
    if (isLesson004) {
        isLesson004 = false;
        if (Manager_Lesson* lessons = Manager_Lesson::Instance()) lessons->ShowPopupFor004();
    } else {
        m_interstitials.AfterAbort();
    }
    ShowBanner(false);
    DoSave();
}

// ---- course runs and rewards ---------------------------------------------------------

void Scene_Game::Start_Course(const std::string& CourseName, bool isLessonDone) {
    m_courseRun.Start(CourseName, isLessonDone);
}

void Scene_Game::End_Course() { m_courseRun.End(); }

void Scene_Game::DoExit_Course(bool isTimeOut) { m_courseRun.Exit(isTimeOut); }

void Scene_Game::Set_Course() { m_courseRun.Resume(); }

void Scene_Game::DoRewardMedal(const std::string& ID) {
    // An empty result means no new balance to show, so the medal text stays as it was.
    if (const std::optional<int> balance = RepeatRewards::Pay(RewardMedalList, ID)) DispMedalTxt(*balance);
}

void Scene_Game::ShowGetLicense() {
    Manager_Lesson* lessons = Manager_Lesson::Instance();
    // Only a level of exactly 0 is raised, so the fanfare and the save are skipped when a licence
    // is already held; the licence screen and the event below run either way.
    if (lessons && lessons->LicenseLevel == 0) {
        StopBGM();
        Manager_Sounds::PlayEffect(SoundEffect::Licence);
        // The school music returns after six seconds, leaving time for the licence sound. The
        // callback captures nothing from the scene.
        after(6.0f, [] {
            Manager_Sounds::PlayMusic(Music::School);
        });
        lessons->SaveLicenseLevel(1);
    }
    if (Controller_UI_Result_Lesson* result = Controller_UI_Result_Lesson::Instance()) result->ShowProvisionalLicense();
    // Read again after the save above, so the event name can carry the new level; without a lesson
    // manager the level and both counts are 0.
    const int level = lessons ? lessons->LicenseLevel : 0;
    SaveData::Analytics().logEvent("Lesson_GetLicense_:" + std::to_string(level),
                                   {{"UI", std::string("UI_Result")},
                                    {"Get_Lessons", lessons ? lessons->CalcDoneLesson(false) : 0},
                                    {"Total_Lessons", lessons ? static_cast<int>(lessons->LessonList.size()) : 0}});
}

void Scene_Game::SetDoneMission0015() {
    after(1.0f, [] {
        // The manager is looked up when the timer fires, not when it is set, so one that has gone
        // in the meantime is skipped.
        if (Manager_Mission* m = Manager_Mission::Instance()) m->SetDoneMission("0015");
    });
}

} // namespace Velmora
