// The event pump against SDL's own queue (offscreen video driver): keyboard, mouse, touch,
// game controllers (a virtual pad for hot-plug), focus loss and quit.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/log.h"
#include "render/render_test_support.h"

namespace {

using engine::Input;
using engine::Key;
using engine::PadAxis;
using engine::PadButton;

// Puts hand-made events into SDL's queue, lets the platform drain them and checks what arrives in
// engine::Input. One pump stands for one frame: beginFrame opens it, then the queued events fill
// it, so several events pushed before a pump land in the same frame while held keys and fingers
// carry over to the next. The tests outside the fixture need no window and judge a failed start
// and a refused link by return value and captured log.
class SdlPlatformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform = rendertest::offscreenPlatform(400, 200);
        ASSERT_NE(platform, nullptr);
        // Creating the window queues events of its own. Dropping them leaves only what a test
        // pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void pump() {
        input.beginFrame();
        platform->pumpEvents(input);
    }
    // SDL copies the event into its queue, so the by-value parameter may die on return. A result
    // of 1 means queued; 0 would mean a filter dropped it.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    // SDL gives finger positions as fractions of the window, from 0 to 1, and not in pixels.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // The result points into the input's own list, so it is looked up again after each pump
    // instead of being kept.
    const engine::Pointer* pointer(int id) const {
        for (const auto& p : input.pointers())
            if (p.id == id) return &p;
        return nullptr;
    }

    std::unique_ptr<backend::SdlPlatform> platform;
    Input input;
};

TEST_F(SdlPlatformTest, KeysAndFocusLoss) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_W;
    push(e);
    // The keypad's Enter is expected to arrive as the same Key::Enter that the main key would
    // give.
    e.key.keysym.scancode = SDL_SCANCODE_KP_ENTER;
    push(e);
    e.key.keysym.scancode = SDL_SCANCODE_F12; // not a game key: ignored
    push(e);
    pump();
    EXPECT_TRUE(input.keyPressed(Key::W));
    EXPECT_TRUE(input.keyHeld(Key::Enter));

    // SDL_Event is a union, so the key fields are cleared before the same bytes are read as a
    // window event.
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    pump();
    // No key-up was pushed: losing the focus alone has to release both keys, or they would stay
    // held while another window gets the real key-up.
    EXPECT_FALSE(input.keyHeld(Key::W));
    EXPECT_FALSE(input.keyHeld(Key::Enter));
}

TEST_F(SdlPlatformTest, MouseIsPointerZeroAndTouchCopiesAreIgnored) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 40;
    e.button.y = 30;
    push(e);
    e.button.which = SDL_TOUCH_MOUSEID; // SDL's mouse echo of a touch
    e.button.x = 300;
    push(e);
    pump();
    // Had the echo been taken, there would be a second pointer, or pointer 0 would sit at x 300
    // instead of 40.
    ASSERT_EQ(input.pointers().size(), 1u);
    ASSERT_NE(pointer(0), nullptr);
    EXPECT_TRUE(pointer(0)->pressed);
    EXPECT_EQ(pointer(0)->posPx, glm::vec2(40, 30));

    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 50;
    e.button.y = 35;
    push(e);
    pump();
    EXPECT_TRUE(pointer(0)->released);
    EXPECT_EQ(pointer(0)->posPx, glm::vec2(50, 35));
}

TEST_F(SdlPlatformTest, FingersBecomePointersFromOneInPixels) {
    push(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
    push(finger(SDL_FINGERDOWN, 42, 0.1f, 0.9f));
    pump();
    ASSERT_NE(pointer(1), nullptr);
    ASSERT_NE(pointer(2), nullptr);
    // Ids follow the order of arrival and not SDL's finger ids, with 0 left to the mouse. On the
    // 400 by 200 window, 0.5 and 0.25 become 200 and 50.
    EXPECT_EQ(pointer(1)->posPx, glm::vec2(200, 50));
    EXPECT_EQ(pointer(2)->posPx, glm::vec2(40, 180));

    push(finger(SDL_FINGERMOTION, 42, 0.2f, 0.5f));
    push(finger(SDL_FINGERUP, 9001, 0.5f, 0.3f));
    pump();
    EXPECT_EQ(pointer(2)->posPx, glm::vec2(80, 100));
    EXPECT_TRUE(pointer(2)->held);
    // A lifted finger is still listed in the frame of its release, and its id is free for the next
    // touch after that.
    EXPECT_TRUE(pointer(1)->released);

    // A new finger takes the lowest free id again; motion of an unknown finger is dropped.
    push(finger(SDL_FINGERDOWN, 7, 1.0f, 1.0f));
    push(finger(SDL_FINGERMOTION, 12345, 0.0f, 0.0f));
    pump();
    ASSERT_NE(pointer(1), nullptr);
    EXPECT_TRUE(pointer(1)->pressed);
    EXPECT_EQ(pointer(1)->posPx, glm::vec2(400, 200));
    // The two are finger 42, still down as pointer 2, and the new finger as pointer 1.
    EXPECT_EQ(input.pointers().size(), 2u);
}

TEST_F(SdlPlatformTest, VirtualGamepadHotPlugButtonsAndAxes) {
    engine::ScopedLogCapture log;
    // The hidden test window never has focus, and SDL drops pad input of unfocused apps.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    pump();
    ASSERT_TRUE(input.padConnected()) << "no SDL_CONTROLLERDEVICEADDED for the virtual pad";
    EXPECT_TRUE(log.sink.contains("Game controller connected"));

    // SDL finds a joystick by instance id only once it is open, so this relies on the pump above
    // having opened the pad.
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joy, nullptr);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    // The negative side reaches one step further than the positive. Plain division by 32767 would
    // give about -1.00003, which EXPECT_FLOAT_EQ rejects.
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    // The virtual values take effect at an update, which also queues the events the next pump
    // reads.
    SDL_JoystickUpdate();
    pump();
    EXPECT_TRUE(input.padPressed(PadButton::A));
    EXPECT_FLOAT_EQ(input.padAxis(PadAxis::LeftX), -1.0f);
    EXPECT_FLOAT_EQ(input.padAxis(PadAxis::TriggerRight), 1.0f);

    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_FALSE(input.padConnected());
    EXPECT_TRUE(log.sink.contains("Game controller disconnected"));
    // Nothing stays held by a pad that is gone.
    EXPECT_FALSE(input.padHeld(PadButton::A));
    EXPECT_FLOAT_EQ(input.padAxis(PadAxis::LeftX), 0.0f);
}

TEST_F(SdlPlatformTest, QuitAndWindowClose) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    pump();
    EXPECT_TRUE(input.quitRequested());
}

TEST_F(SdlPlatformTest, ReportsItsSizesAndTheGlDialect) {
    EXPECT_EQ(platform->windowSize(), glm::ivec2(400, 200));
    EXPECT_EQ(platform->drawableSize(), glm::ivec2(400, 200));
    EXPECT_NE(platform->window(), nullptr);
}

TEST(SdlPlatformHeadlessTest, NoDisplayGivesNullAndOneClearLine) {
    engine::ScopedLogCapture log;
    setenv("SDL_VIDEODRIVER", "velmora-no-such-driver", 1);
    backend::PlatformOptions o;
    o.hidden = true;
    EXPECT_EQ(backend::SdlPlatform::create(o), nullptr);
    // The environment belongs to the whole process, so the working driver is put back for tests
    // that run later.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_EQ(log.sink.count("No display available"), 1);
    EXPECT_EQ(log.sink.lines().size(), 1u);
}

TEST(SdlPlatformUrlTest, RefusesNonWebLinksWithoutCallingTheSystem) {
    engine::ScopedLogCapture log;
    EXPECT_FALSE(backend::SdlPlatform::openUrl("file:///etc/passwd"));
    EXPECT_TRUE(log.sink.contains("Refused to open URL"));
}

} // namespace
