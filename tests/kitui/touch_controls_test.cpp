/*
 * Checks on-screen sticks, wheels and buttons together with the keys and pad inputs that feed the
 * same control names, and the car steering and throttle computed from them. A test builds widgets
 * on a shared canvas, feeds raw input, ticks a frame and then reads the result by name through the
 * one installed control system. Input has to go in before the tick that should see it, and the
 * drag tests press in one frame and move in a later one. Press and release edges last a single
 * frame, so they are sampled by a component during update instead of after the tick.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect.h"
#include "kit/controls/car_input.h"
#include "kit/controls/steering_wheel.h"
#include "kit/controls/touch_button.h"
#include "kit/controls/touch_controls.h"
#include "kit/controls/virtual_joystick.h"
#include "kitui_fixture.h"

using engine::Key;
using engine::PadAxis;
using engine::PadButton;

namespace {

// Reads the controls from inside update, where game code reads them.
class Probe : public engine::Component {
  public:
    // May stay empty: update checks it first, because calling an empty std::function throws.
    std::function<void()> onUpdate;
    void update() override {
        if (onUpdate) onUpdate();
    }
};

class TouchControlsTest : public kitui_test::EngineFixture {
  protected:
    // The base class has already built the engine and loaded its scene here, so the system can be
    // installed on it. Installing comes before any widget is made, since a control created without
    // the system logs an error.
    TouchControlsTest() : controls(kit::TouchControls::install(engine)) {
        // At this size the anchor (0.5, 0.5) falls on (960, 540), the value of centre, so a widget
        // with zero offset lies right under that point.
        engine::UiCanvas::setScreenSize({1920.0f, 1080.0f});
        canvas = &object("Canvas");
        canvas->addComponent<engine::UiCanvas>();
    }

    // Records the button's state every frame.
    std::vector<kit::ButtonState>& record(const char* name) {
        auto& probe = object("Probe").addComponent<Probe>();
        // One entry is added per frame, so index i is the i-th tick after recording starts. The
        // lambda keeps the bare name pointer, which must outlive the probe; the tests pass string
        // literals.
        probe.onUpdate = [this, name] { states.push_back(controls.button(name)); };
        return states;
    }

    // Returns a reference, which lets a test overwrite the whole input state as well as feed it.
    engine::Input& in() { return engine.input(); }

    kit::TouchControls& controls;
    engine::GameObject* canvas = nullptr;
    std::vector<kit::ButtonState> states;
    const glm::vec2 centre{960.0f, 540.0f};
};

TEST_F(TouchControlsTest, JoystickFollowsTheDragWithinItsRadiusAndRecentres) {
    // The radius of 100 sets the scale: 50 to the right reads 50 / 100 = 0.5, and a finger 300
    // away is held to 1.
    auto& stick = kit::VirtualJoystick::create(*canvas, "Move", {0.5f, 0.5f}, {0.0f, 0.0f}, 100.0f);
    in().pointerDown(0, centre);
    tick();
    EXPECT_EQ(controls.stick("Move"), glm::vec2(0.0f));
    in().pointerMove(0, centre + glm::vec2(50.0f, 0.0f));
    tick();
    EXPECT_NEAR(controls.stick("Move").x, 0.5f, 1e-4f);
    EXPECT_NEAR(controls.stick("Move").y, 0.0f, 1e-4f);
    in().pointerMove(0, centre + glm::vec2(0.0f, -300.0f)); // far above: clamped to the rim
    tick();
    EXPECT_NEAR(controls.stick("Move").y, 1.0f, 1e-4f);
    // The knob offset is in screen axes, where up is negative, while the stick value counts up as
    // positive. The same push therefore gives -100 here and +1 above.
    EXPECT_NEAR(stick.knob->anchoredPosition.y, -100.0f, 1e-3f);
    // The finger lifts far from the middle, so the return to zero comes from the release and not
    // from where the finger was.
    in().pointerUp(0, centre + glm::vec2(0.0f, -300.0f));
    tick();
    EXPECT_EQ(controls.stick("Move"), glm::vec2(0.0f));
    EXPECT_EQ(stick.knob->anchoredPosition, glm::vec2(0.0f));
}

// The knob shows whatever drives the stick; only the stick's analog sources say how far it is pushed.
TEST_F(TouchControlsTest, TheKnobShowsKeysAndPadAndTheAnalogPushLeavesKeysOut) {
    auto& stick = kit::VirtualJoystick::create(*canvas, "Move", {0.5f, 0.5f}, {0.0f, 0.0f}, 100.0f);
    // A key has no partial push, so the knob goes all the way to the radius: 1 × 100 = 100.
    in().setKey(Key::D, true);
    tick();
    EXPECT_NEAR(stick.knob->anchoredPosition.x, 100.0f, 1e-3f);
    EXPECT_NEAR(controls.stick("Move").x, 1.0f, 1e-4f);
    EXPECT_EQ(controls.analogStick("Move"), glm::vec2(0.0f)) << "keys are not a push";
    in().setKey(Key::D, false);
    in().setPadConnected(true);
    // The pad axis is negative for up, like the screen, and is flipped for the stick: -1 in gives
    // +1 out.
    in().setPadAxis(engine::PadAxis::LeftY, -1.0f); // pushed fully up
    tick();
    EXPECT_NEAR(stick.knob->anchoredPosition.y, -100.0f, 1e-3f);
    EXPECT_NEAR(controls.analogStick("Move").y, 1.0f, 1e-4f);
    in().setPadAxis(engine::PadAxis::LeftY, 0.0f);
    tick();
    EXPECT_EQ(stick.knob->anchoredPosition, glm::vec2(0.0f));
    // Landing off the middle counts at once, with no move needed: -50 / 100 = -0.5.
    in().pointerDown(0, centre + glm::vec2(-50.0f, 0.0f));
    tick();
    EXPECT_NEAR(stick.knob->anchoredPosition.x, -50.0f, 1e-3f) << "a finger on it wins";
    EXPECT_NEAR(controls.analogStick("Move").x, -0.5f, 1e-4f);
}

TEST_F(TouchControlsTest, JoystickIgnoresPressesOutsideIt) {
    kit::VirtualJoystick::create(*canvas, "Move", {0.5f, 0.5f}, {0.0f, 0.0f}, 100.0f);
    // The press lands 300 from the middle of a stick with radius 100. Sliding onto the stick
    // afterwards must not grab it, because a drag belongs to whatever was under the press.
    in().pointerDown(0, centre + glm::vec2(300.0f, 0.0f));
    tick();
    in().pointerMove(0, centre);
    tick();
    EXPECT_EQ(controls.stick("Move"), glm::vec2(0.0f));
}

TEST_F(TouchControlsTest, WheelTurnsWithTheDragAcrossTheWrapAndSpringsBack) {
    auto& wheel = kit::SteeringWheel::create(*canvas, "Steer", {0.5f, 0.5f}, {0.0f, 0.0f}, 300.0f);
    // Leaves room for more than a full turn, so 360° reads as 360 / 400 = 0.9 without touching the
    // stop.
    wheel.maxAngleDeg = 400.0f;
    in().pointerDown(0, centre + glm::vec2(0.0f, -140.0f)); // top of the rim
    tick();
    // Clockwise on screen, starting from the top: right, bottom, left, upper left and top again,
    // adding 90 + 90 + 90 + 45 + 45 = 360. Each step is well under half a turn, so its direction
    // is never in doubt.
    const glm::vec2 path[] = {{140, 0}, {0, 140}, {-140, 0}, {-99, -99}, {0, -140}};
    for (glm::vec2 p : path) {
        in().pointerMove(0, centre + p);
        tick();
    }
    // A full clockwise turn, through the left side where the angle wraps.
    EXPECT_NEAR(wheel.angleDeg(), 360.0f, 0.5f);
    EXPECT_NEAR(controls.wheel("Steer"), 0.9f, 1e-3f);
    // Another 90° would make 450, beyond the limit of 400.
    in().pointerMove(0, centre + glm::vec2(140.0f, 0.0f));
    tick();
    EXPECT_NEAR(wheel.angleDeg(), 400.0f, 1e-3f); // clamped at the stop
    EXPECT_EQ(controls.wheel("Steer"), 1.0f);

    in().pointerUp(0, centre + glm::vec2(140.0f, 0.0f));
    tick();
    // Set only after the frame that handled the release. Ten frames take 10 × 20 = 200 off 400, so
    // the check below also needs the wheel to be still at 400 after that release frame.
    wheel.returnSpeedDegPerS = 1200.0f; // 20° a frame
    tick(10);
    EXPECT_NEAR(wheel.angleDeg(), 200.0f, 1e-2f);
    tick(10);
    EXPECT_EQ(wheel.angleDeg(), 0.0f);
    // More frames at zero must leave it there; a return that stepped by 20 without stopping would
    // swing to the other side.
    tick(5);
    EXPECT_EQ(controls.wheel("Steer"), 0.0f); // no overshoot to the other side
}

TEST_F(TouchControlsTest, WheelTurnsLeftForACounterClockwiseDrag) {
    kit::SteeringWheel::create(*canvas, "Steer", {0.5f, 0.5f}, {0.0f, 0.0f}, 300.0f);
    in().pointerDown(0, centre + glm::vec2(0.0f, -140.0f));
    tick();
    // From the top to the left is a quarter turn against the clock. -90° reading as -0.5 means the
    // wheel made without its own limit turns 180° each way.
    in().pointerMove(0, centre + glm::vec2(-140.0f, 0.0f));
    tick();
    EXPECT_NEAR(controls.wheel("Steer"), -0.5f, 1e-3f);
}

TEST_F(TouchControlsTest, EachPointerDrivesItsOwnControl) {
    // The two widgets sit 1000 apart, so each finger lands on one of them only. Pointers 1 and 2
    // then stay tied to their control through their ids.
    kit::VirtualJoystick::create(*canvas, "Move", {0.5f, 0.5f}, {-500.0f, 0.0f}, 100.0f);
    kit::TouchButton::create(*canvas, "Fire3", "X", {0.5f, 0.5f}, {500.0f, 0.0f}, 160.0f);
    const glm::vec2 stickAt = centre + glm::vec2(-500.0f, 0.0f);
    const glm::vec2 buttonAt = centre + glm::vec2(500.0f, 0.0f);
    in().pointerDown(1, stickAt);
    in().pointerDown(2, buttonAt);
    tick();
    // 100 below the middle is the full radius, and down is negative for the stick, hence -1.
    in().pointerMove(1, stickAt + glm::vec2(0.0f, 100.0f));
    tick();
    EXPECT_NEAR(controls.stick("Move").y, -1.0f, 1e-4f);
    EXPECT_TRUE(controls.held("Fire3"));

    // A third finger on the stick does not take it over from the first.
    in().pointerDown(3, stickAt + glm::vec2(100.0f, 0.0f));
    tick();
    EXPECT_NEAR(controls.stick("Move").y, -1.0f, 1e-4f);
    in().pointerUp(3, stickAt);
    // Once the owning finger has lifted, the stick returns to zero while pointer 2 still holds the
    // button.
    in().pointerUp(1, stickAt);
    tick();
    EXPECT_EQ(controls.stick("Move"), glm::vec2(0.0f));
    EXPECT_TRUE(controls.held("Fire3"));
    in().pointerUp(2, buttonAt);
    tick();
    EXPECT_FALSE(controls.held("Fire3"));
}

// One table row: what to feed, which name to read afterwards and, by kind, which reader and which
// comparison to use.
struct MappingCase {
    const char* what;
    std::function<void(engine::Input&)> feed;
    const char* control;
    enum { Stick, Wheel, Button } kind;
    glm::vec2 expected; // stick, or x for the wheel / 1 held for a button
};

// No widget is created here, so the names are answered by the key and pad bindings alone.
TEST_F(TouchControlsTest, KeyboardAndGamepadFeedTheNamedControls) {
    // 1 / √2. Two keys at once would give (1, 1) with length 1.41; scaled back to length 1, each
    // part is 0.7071.
    const float d = 0.70710677f;
    const MappingCase cases[] = {
        {"W+D walks diagonally at full length",
         [](auto& i) { i.setKey(Key::W, true), i.setKey(Key::D, true); },
         "Move",
         MappingCase::Stick,
         {d, d}},
        {"arrows too", [](auto& i) { i.setKey(Key::Down, true); }, "Move", MappingCase::Stick, {0, -1}},
        {"pad stick up reads y up",
         [](auto& i) { i.setPadAxis(PadAxis::LeftY, -1.0f); },
         "Move",
         MappingCase::Stick,
         {0, 1}},
        {"pad stick inside the dead zone",
         [](auto& i) { i.setPadAxis(PadAxis::LeftX, 0.1f); },
         "Move",
         MappingCase::Stick,
         {0, 0}},
        {"A steers left", [](auto& i) { i.setKey(Key::A, true); }, "Steer", MappingCase::Wheel, {-1, 0}},
        {"pad stick steers",
         [](auto& i) { i.setPadAxis(PadAxis::LeftX, 1.0f); },
         "Steer",
         MappingCase::Wheel,
         {1, 0}},
        {"Space jumps", [](auto& i) { i.setKey(Key::Space, true); }, "Jump", MappingCase::Button, {1, 0}},
        {"pad X jumps",
         [](auto& i) { i.setPadButton(PadButton::X, true); },
         "Jump",
         MappingCase::Button,
         {1, 0}},
        {"F talks", [](auto& i) { i.setKey(Key::F, true); }, "Fire3", MappingCase::Button, {1, 0}},
        {"pad A talks",
         [](auto& i) { i.setPadButton(PadButton::A, true); },
         "Fire3",
         MappingCase::Button,
         {1, 0}},
        {"E rides", [](auto& i) { i.setKey(Key::E, true); }, "Fire1", MappingCase::Button, {1, 0}},
        {"pad Y rides",
         [](auto& i) { i.setPadButton(PadButton::Y, true); },
         "Fire1",
         MappingCase::Button,
         {1, 0}},
        {"Esc cancels", [](auto& i) { i.setKey(Key::Escape, true); }, "Cancel", MappingCase::Button, {1, 0}},
        {"Start cancels",
         [](auto& i) { i.setPadButton(PadButton::Start, true); },
         "Cancel",
         MappingCase::Button,
         {1, 0}},
        {"right trigger accelerates",
         [](auto& i) { i.setPadAxis(PadAxis::TriggerRight, 0.8f); },
         "Accel",
         MappingCase::Button,
         {1, 0}},
        {"a light left trigger is no brake",
         [](auto& i) { i.setPadAxis(PadAxis::TriggerLeft, 0.3f); },
         "Brake",
         MappingCase::Button,
         {0, 0}},
        {"pad A brakes",
         [](auto& i) { i.setPadButton(PadButton::A, true); },
         "Brake",
         MappingCase::Button,
         {1, 0}},
        {"Space is not the ride button",
         [](auto& i) { i.setKey(Key::Space, true); },
         "Fire1",
         MappingCase::Button,
         {0, 0}},
    };
    for (const MappingCase& c : cases) {
        engine::Input fresh;
        // Overwrites everything with a default-built input, so a key or axis from the previous row
        // cannot leak into this one.
        in() = fresh;
        c.feed(in());
        tick();
        switch (c.kind) {
        case MappingCase::Stick: {
            const glm::vec2 v = controls.stick(c.control);
            EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.what;
            EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.what;
            break;
        }
        case MappingCase::Wheel:
            EXPECT_NEAR(controls.wheel(c.control), c.expected.x, 1e-4f) << c.what;
            break;
        case MappingCase::Button:
            // Turns the number into a yes or no: 1 demands held and 0 demands not held. The
            // trigger rows show that 0.8 counts as a press and 0.3 does not.
            EXPECT_EQ(controls.held(c.control), c.expected.x > 0.5f) << c.what;
            break;
        }
    }
}

TEST_F(TouchControlsTest, TheBindingTableCanBeReplaced) {
    // The new table holds a single entry and takes the place of the previous one.
    controls.setBindings({kit::ControlBinding::key("Fire3", kit::BindingTarget::Button, Key::F)});
    in().setKey(Key::Space, true);
    in().setKey(Key::F, true);
    tick();
    EXPECT_TRUE(controls.held("Fire3"));
    // Space is still down at this point, so the last check also shows that it does not drive
    // Fire3.
    in().setKey(Key::F, false);
    tick();
    EXPECT_FALSE(controls.held("Fire3"));
}

TEST_F(TouchControlsTest, KeyEdgesLastOneFrame) {
    auto& seen = record("Jump");
    in().setKey(Key::Space, true);
    // Frames 0 to 2 see the key down and frames 3 and 4 see it up. The press edge belongs to frame
    // 0 alone and the release edge to frame 3 alone.
    tick(3);
    in().setKey(Key::Space, false);
    tick(2);
    // Has to stop the test on a mismatch, since the lines below index straight into the vector.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_TRUE(seen[0].pressed && seen[0].held && !seen[0].released);
    EXPECT_TRUE(!seen[1].pressed && seen[1].held);
    EXPECT_TRUE(!seen[2].pressed && seen[2].held);
    EXPECT_TRUE(seen[3].released && !seen[3].held && !seen[3].pressed);
    EXPECT_TRUE(!seen[4].released && !seen[4].held);
}

TEST_F(TouchControlsTest, TouchButtonEdgesIncludingATapWithinOneFrame) {
    kit::TouchButton::create(*canvas, "Fire1", "Y", {0.5f, 0.5f}, {0.0f, 0.0f});
    auto& seen = record("Fire1");
    in().pointerDown(0, centre);
    // Gives entries 0 and 1. The lift gives entry 2, and the quick tap gives entry 3.
    tick(2);
    in().pointerUp(0, centre);
    tick();
    in().pointerDown(0, centre);
    // Down and up both arrive before one tick, so that frame reports pressed and released with
    // held already false. Code that looks at held alone would miss such a tap.
    in().pointerUp(0, centre);
    tick();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].pressed && seen[0].held);
    EXPECT_TRUE(!seen[1].pressed && seen[1].held);
    EXPECT_TRUE(seen[2].released && !seen[2].held);
    EXPECT_TRUE(seen[3].pressed && seen[3].released && !seen[3].held);
}

TEST_F(TouchControlsTest, TouchAndKeyboardTogetherMakeOnePressAndOneRelease) {
    kit::TouchButton::create(*canvas, "Jump", "X", {0.5f, 0.5f}, {0.0f, 0.0f});
    auto& seen = record("Jump");
    // The control counts as down while either source holds it. The finger starts it in frame 0,
    // the key joins in frame 1, the finger leaves in frame 2 and the key ends it in frame 3, so
    // only the first and last frames carry an edge.
    in().pointerDown(0, centre);
    tick();
    in().setKey(Key::Space, true);
    tick();
    in().pointerUp(0, centre);
    tick();
    in().setKey(Key::Space, false);
    tick();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].pressed);
    EXPECT_FALSE(seen[1].pressed || seen[1].released);
    EXPECT_FALSE(seen[2].pressed || seen[2].released);
    EXPECT_TRUE(seen[3].released);
}

TEST_F(TouchControlsTest, HiddenControlsTakeNoTouchesAndLetGoOfTheirDrag) {
    kit::VirtualJoystick::create(*canvas, "Move", {0.5f, 0.5f}, {0.0f, 0.0f}, 100.0f);
    EXPECT_TRUE(controls.isVisible("Move"));
    in().pointerDown(0, centre);
    tick();
    in().pointerMove(0, centre + glm::vec2(100.0f, 0.0f));
    tick();
    EXPECT_NEAR(controls.stick("Move").x, 1.0f, 1e-4f);
    // The finger is still down here. Hiding drops its drag at once: the stick is read as zero
    // below without a tick in between.
    controls.setVisible("Move", false);
    EXPECT_FALSE(controls.isVisible("Move"));
    EXPECT_EQ(controls.stick("Move"), glm::vec2(0.0f));
    in().pointerUp(0, centre);
    tick();
    // A new finger repeats the press and drag that gave 1 before, now on a hidden stick, and must
    // have no effect.
    in().pointerDown(1, centre);
    tick();
    in().pointerMove(1, centre + glm::vec2(100.0f, 0.0f));
    tick();
    EXPECT_EQ(controls.stick("Move"), glm::vec2(0.0f));
    in().setKey(Key::D, true); // the keyboard still walks
    tick();
    EXPECT_NEAR(controls.stick("Move").x, 1.0f, 1e-4f);
    controls.setVisible("Move", true);
    EXPECT_TRUE(controls.isVisible("Move"));
}

TEST_F(TouchControlsTest, AControlBuiltHiddenCanBeShownByName) {
    engine.registerScene("Driving", [](engine::Scene& s) {
        auto& c = s.createObject("Canvas");
        c.addComponent<engine::UiCanvas>();
        // Switched off while the scene is still being built, before it has run a frame. It has to
        // be known by name all the same, or setVisible could not find it later.
        kit::SteeringWheel::create(c, "Steer", {0.5f, 0.5f}, {0.0f, 0.0f}).gameObject().setActive(false);
    });
    engine.loadSceneNow("Driving");
    EXPECT_TRUE(controls.hasControl("Steer"));
    EXPECT_FALSE(controls.isVisible("Steer"));
    controls.setVisible("Steer", true);
    EXPECT_TRUE(controls.isVisible("Steer"));
    // Comes straight after showing the wheel, with no frame in between, so a control just made
    // visible must take a touch in the very next tick. A quarter turn out of 180° gives 0.5.
    in().pointerDown(0, centre + glm::vec2(0.0f, -140.0f));
    tick();
    in().pointerMove(0, centre + glm::vec2(140.0f, 0.0f));
    tick();
    EXPECT_NEAR(controls.wheel("Steer"), 0.5f, 1e-3f);
}

TEST_F(TouchControlsTest, TouchAndKeysOnOneStickStayWithinUnitLength) {
    kit::VirtualJoystick::create(*canvas, "Move", {0.5f, 0.5f}, {0.0f, 0.0f}, 100.0f);
    in().pointerDown(0, centre);
    // The key asks for (0, 1) and the finger for (1, 0). Their sum is 1.41 long and is scaled back
    // to 1, with both parts kept equal; limiting each axis separately would leave (1, 1).
    in().setKey(Key::W, true);
    tick();
    in().pointerMove(0, centre + glm::vec2(100.0f, 0.0f));
    tick();
    const glm::vec2 v = controls.stick("Move");
    EXPECT_NEAR(glm::length(v), 1.0f, 1e-4f);
    EXPECT_NEAR(v.x, v.y, 1e-4f);
}

// A handle taken before its control exists finds it once made; a control renamed after it was
// made answers to the new name only; renaming the object leaves the control's name alone; a
// destroyed button stops answering and leaves no press behind for the next one of its name.
TEST_F(TouchControlsTest, HandlesAndRenamesFollowTheControlsOfANameAsTheyComeAndGo) {
    // Nothing is called Fire1 yet, so the handle reads as not held, just like an empty handle. It
    // is not fetched again later, so it must pick up the control once that exists.
    const kit::ControlHandle fire = controls.handle("Fire1");
    EXPECT_FALSE(controls.held(kit::ControlHandle{}));
    EXPECT_FALSE(controls.held(fire));
    kit::TouchButton& button = kit::TouchButton::create(*canvas, "Fire1", "Y", {0.5f, 0.5f}, {0.0f, 0.0f});
    in().pointerDown(0, centre);
    tick();
    EXPECT_TRUE(controls.held(fire));
    EXPECT_TRUE(controls.held("Fire1"));

    // Renamed while the finger is down: the hold moves to the new name, and the old handle stops
    // answering although its button still exists.
    button.setControlName("Fire3");
    tick();
    EXPECT_FALSE(controls.held(fire));
    EXPECT_TRUE(controls.held("Fire3"));
    button.gameObject().setName("Renamed");
    EXPECT_TRUE(controls.hasControl("Fire3"));
    EXPECT_FALSE(controls.hasControl("Renamed"));

    // Destroyed with the finger still on it, so no normal release reaches this button before it
    // goes.
    engine.destroy(button.gameObject());
    tick();
    EXPECT_FALSE(controls.held("Fire3"));
    EXPECT_FALSE(controls.hasControl("Fire3"));
    in().pointerUp(0, centre);
    tick();
    kit::TouchButton::create(*canvas, "Fire3", "A", {0.5f, 0.5f}, {0.0f, 0.0f});
    auto& seen = record("Fire3");
    // If the old hold had survived under this name, the control would already count as down and
    // this touch would show no press edge.
    in().pointerDown(1, centre);
    tick();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].pressed);
}

// A name given while a scene is built is the control's, even when it matches the object's name
// then and the builder renames the object before the control wakes and registers.
TEST_F(TouchControlsTest, ANameGivenBeforeRegistrationOutlastsARenameOfTheObject) {
    engine.registerScene("Built", [](engine::Scene& s) {
        engine::GameObject& go = s.createObject("Fire1");
        // The control's name equals the object's name at this moment. It must still be stored as
        // given, so that the rename on the next line does not carry the control along.
        go.addComponent<kit::TouchButton>().setControlName("Fire1");
        go.setName("Btn_Fire");
    });
    // Ends the test if the scene does not load, since the checks after it would say nothing about
    // names.
    ASSERT_TRUE(engine.loadSceneNow("Built"));
    EXPECT_TRUE(controls.hasControl("Fire1"));
    EXPECT_FALSE(controls.hasControl("Btn_Fire"));
}

TEST_F(TouchControlsTest, AControlMadeWithoutTheSystemSaysSo) {
    // Starts capturing before the second engine exists, so that the message logged during its
    // scene load is caught.
    engine::ScopedLogCapture log;
    // The fixture's engine already has the control system, so a second engine without it is
    // needed.
    engine::Engine bare(makeConfig());
    bare.registerScene("S", [](engine::Scene& s) {
        auto& c = s.createObject("Canvas");
        c.addComponent<engine::UiCanvas>();
        kit::TouchButton::create(c, "Fire1", "Y", {0.5f, 0.5f}, {0, 0});
    });
    bare.loadSceneNow("S");
    EXPECT_TRUE(log.sink.contains("TouchControls missing"));
}

} // namespace

namespace {

// Adds nothing to the fixture; it only groups the car tests under a name of their own.
class CarInputTest : public TouchControlsTest {};

TEST_F(CarInputTest, StickModeSteersWithTheStickAndDrivesWithItsPush) {
    in().setKey(Key::D, true);
    in().setKey(Key::W, true); // pushes the stick up and holds Accel: full gas, not double
    tick();
    // Both keys put the stick at (0.707, 0.707), so steering reads 0.707. The push of 0.707 and
    // the held Accel together must end at 1, not 1.707.
    kit::CarControls c = kit::readCarControls(controls, kit::SteerSource::Stick);
    EXPECT_NEAR(c.steer, 0.70710677f, 1e-4f);
    EXPECT_NEAR(c.throttle, 1.0f, 1e-4f);
    in().setKey(Key::W, false);
    in().setKey(Key::D, false);
    // Positive means pulled back, hence a negative throttle. 0.575 reading as 0.5 fits a dead zone
    // of 0.15 with the rest stretched to the full range: (0.575 - 0.15) / 0.85 = 0.5.
    in().setPadAxis(PadAxis::LeftY, 0.575f); // half pulled back, past the dead zone
    tick();
    c = kit::readCarControls(controls, kit::SteerSource::Stick);
    EXPECT_NEAR(c.throttle, -0.5f, 1e-3f);
}

TEST_F(CarInputTest, WheelModeTakesTheWheelAndTheButtons) {
    kit::SteeringWheel::create(*canvas, "Steer", {0.5f, 0.5f}, {0.0f, 0.0f}, 300.0f);
    kit::TouchButton::create(*canvas, "Brake", "A", {0.5f, 0.5f}, {600.0f, 0.0f});
    in().pointerDown(0, centre + glm::vec2(0.0f, -140.0f));
    // A second finger holds Brake while the first turns the wheel. It is not lifted before the
    // reading, so the throttle is -1.
    in().pointerDown(1, centre + glm::vec2(600.0f, 0.0f));
    tick();
    // A quarter turn to the right on a wheel with 180° each way: 90 / 180 = 0.5.
    in().pointerMove(0, centre + glm::vec2(140.0f, 0.0f));
    in().setKey(Key::LeftShift, true);
    tick();
    const kit::CarControls c = kit::readCarControls(controls, kit::SteerSource::Wheel);
    EXPECT_NEAR(c.steer, 0.5f, 1e-3f);
    EXPECT_EQ(c.throttle, -1.0f); // brake, then reverse once stopped
    EXPECT_TRUE(c.handbrake);
}

} // namespace
