// The scroll list: a fixed set of row objects refilled by index, scrolled by whole rows with
// drag, wheel, keys and pad, never past either end.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect.h"
#include "kitui/kitui_fixture.h"
#include "kit/ui/scroll_view.h"

namespace {

using kitui_test::EngineFixture;

// The list is 400 high with rows of 100, so four row objects fill it. With ten items the first
// index can run from 0 to 10 - 4 = 6.
class ScrollViewTest : public EngineFixture {
  protected:
    ScrollViewTest() {
        engine::UiCanvas::setScreenSize({1920, 1080});
        engine::GameObject& canvas = object("Canvas");
        canvas.addComponent<engine::UiCanvas>();
        engine::GameObject& go = scene().createObject("List", &canvas);
        go.addComponent<engine::UiRect>().anchored({0, 0}, {100, 100}, {600, 400});
        view = &go.addComponent<kit::ScrollView>();
        view->rowHeight = 100;
        rows = view->createRows(4);
        // Keeps the last index given to each row and counts every fill. It is set before the first
        // refresh so that the opening fill is recorded too.
        view->fillRow = [this](engine::GameObject& row, int index) {
            ++fills;
            filled[&row] = index;
        };
        view->setItemCount(10);
        view->refresh();
        tick();
    }
    // Item index each visible row shows, top to bottom (-1 for a hidden row).
    std::vector<int> shown() {
        std::vector<int> out;
        // A hidden row keeps its old entry in the map, so its active flag is checked first;
        // otherwise a shortened list would report stale indices.
        for (engine::GameObject* r : rows) out.push_back(r->activeSelf() ? filled[r] : -1);
        return out;
    }
    kit::ScrollView* view = nullptr;
    std::vector<engine::GameObject*> rows;
    std::map<engine::GameObject*, int> filled;
    int fills = 0;
};

TEST_F(ScrollViewTest, RowsAreReusedAndScrollingStopsAtBothEnds) {
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3}));
    const std::size_t objects = scene().objects().size();
    view->scrollBy(3);
    EXPECT_EQ(shown(), (std::vector<int>{3, 4, 5, 6}));
    // 99 is far past the end and stops at 6, where rows 6 to 9 are in view.
    view->scrollTo(99);
    EXPECT_EQ(view->firstIndex(), 6) << "the last row sits at the bottom";
    EXPECT_EQ(shown(), (std::vector<int>{6, 7, 8, 9}));
    // 6 - 20 = -14, which stops at 0.
    view->scrollBy(-20);
    EXPECT_EQ(view->firstIndex(), 0);
    EXPECT_EQ(scene().objects().size(), objects) << "scrolling creates no objects";

    const int before = fills;
    view->scrollBy(-1);
    EXPECT_EQ(fills, before) << "no move at the top, no refill";

    // Two items leave two of the four rows without an index, and those must turn inactive.
    view->setItemCount(2);
    view->refresh();
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, -1, -1})) << "a short list hides the rows it does not need";
}

TEST_F(ScrollViewTest, DragWheelKeysAndPadScrollByWholeRows) {
    // Drag: finger up by two and a bit rows brings two later rows into view.
    engine.input().pointerDown(0, {300, 400});
    tick();
    // Screen y grows downward, so moving up by 230 asks for later items: 230 / 100 = 2.3, of which
    // two whole rows count.
    engine.input().pointerMove(0, {300, 400 - 230});
    tick();
    EXPECT_EQ(view->firstIndex(), 2);
    // Lifts where the drag ended, leaving the list at 2, the starting point of the cases below.
    engine.input().pointerUp(0, {300, 170});
    tick();

    struct Case {
        const char* what;
        std::function<void()> press;
        int expected;
    };
    // The cases build on each other and their order matters. From 2 the index goes 2 + 2 = 4, then
    // 3, 4, 3, 4 and 5, staying clear of both limits.
    const std::vector<Case> cases{
        {"wheel toward the player", [&] { engine.input().addWheel(-2.0f); }, 4},
        {"wheel away", [&] { engine.input().addWheel(1.0f); }, 3},
        {"Down key", [&] { engine.input().setKey(engine::Key::Down, true); }, 4},
        {"Up key", [&] { engine.input().setKey(engine::Key::Up, true); }, 3},
        {"right shoulder", [&] { engine.input().setPadButton(engine::PadButton::RightShoulder, true); }, 4},
        {"right stick down", [&] { engine.input().setPadAxis(engine::PadAxis::RightY, 0.9f); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.press();
        tick();
        EXPECT_EQ(view->firstIndex(), c.expected);
        // Lets go of every held input and runs a frame, so the next case starts with nothing
        // pressed.
        engine.input().setKey(engine::Key::Down, false);
        engine.input().setKey(engine::Key::Up, false);
        engine.input().setPadButton(engine::PadButton::RightShoulder, false);
        engine.input().setPadAxis(engine::PadAxis::RightY, 0.0f);
        tick();
    }
}

TEST_F(ScrollViewTest, ThumbShowsTheShareInViewAndHidesWhenAllFits) {
    engine::GameObject& track = scene().createObject("Track", &view->gameObject());
    track.addComponent<engine::UiRect>();
    engine::GameObject& thumb = scene().createObject("Thumb", &track);
    view->thumb = &thumb.addComponent<engine::UiRect>();
    // With ten items and first index 6, the thumb spans 6 / 10 = 0.6 to (6 + 4) / 10 = 1.0 of its
    // track.
    view->scrollTo(6);
    EXPECT_TRUE(thumb.activeSelf());
    EXPECT_FLOAT_EQ(view->thumb->anchorMin.y, 0.6f);
    EXPECT_FLOAT_EQ(view->thumb->anchorMax.y, 1.0f);
    // Three items fit in four rows, so there is nothing to scroll and the thumb goes inactive.
    view->setItemCount(3);
    view->refresh();
    EXPECT_FALSE(thumb.activeSelf());
}

} // namespace
