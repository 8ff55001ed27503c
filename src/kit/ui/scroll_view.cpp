/*
 * Shows a long list through a fixed set of row objects: createRows makes them once, and scrolling
 * only changes which item each one holds. The index of the top item is the shared state; drag,
 * wheel, keys and stick all change it through scrollTo, which clamps it and refills the rows.
 * setItemCount clamps it too but fills nothing, so a caller sets the count first and then calls
 * refresh.
 */
#include "kit/ui/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect.h"

namespace kit {

namespace {

// A held stick steps one row, then repeats at this pace.
constexpr float kStickRepeatS = 0.12f;
constexpr float kStickThreshold = 0.5f;

} // namespace

std::vector<engine::GameObject*> ScrollView::createRows(int visibleRows) {
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < visibleRows; ++i) {
        engine::GameObject& row = gameObject().scene().createObject("Row_" + std::to_string(i), &gameObject());
        auto& rect = row.addComponent<engine::UiRect>();
        rect.anchorMin = {0.0f, 0.0f};
        rect.anchorMax = {1.0f, 0.0f};
        rect.pivot = {0.5f, 0.0f};
        // Slot 0 sits at the top edge and offsets grow downward: with 80 pixel rows, slot 2 starts
        // at 160.
        rect.anchoredPosition = {0.0f, static_cast<float>(i) * rowHeight};
        rect.sizeDelta = {0.0f, rowHeight};
        m_rows.push_back(row.ref());
        out.push_back(&row);
    }
    return out;
}

engine::GameObject* ScrollView::rowAt(int slot) const {
    return slot >= 0 && slot < visibleRowCount() ? m_rows[static_cast<std::size_t>(slot)].get() : nullptr;
}

// Zero when everything fits. 20 items in 6 rows stop at 14, so the bottom row stays filled.
int ScrollView::maxFirst() const { return std::max(0, m_count - visibleRowCount()); }

void ScrollView::setItemCount(int count) {
    m_count = std::max(0, count);
    m_first = std::clamp(m_first, 0, maxFirst());
}

void ScrollView::refresh() {
    for (std::size_t slot = 0; slot < m_rows.size(); ++slot) {
        engine::GameObject* row = m_rows[slot].get();
        if (!row) continue;
        const int index = m_first + static_cast<int>(slot);
        // Slots past the last item are switched off and never handed to fillRow.
        const bool shown = index < m_count;
        row->setActive(shown);
        if (shown && fillRow) fillRow(*row, index);
    }
    layoutThumb();
}

void ScrollView::scrollTo(int firstIndex) {
    const int clamped = std::clamp(firstIndex, 0, maxFirst());
    if (clamped == m_first) return;
    m_first = clamped;
    refresh();
}

void ScrollView::layoutThumb() {
    if (!thumb) return;
    const int rows = visibleRowCount();
    // This test also keeps m_count above zero for the divisions below.
    const bool needed = m_count > rows && rows > 0;
    thumb->gameObject().setActive(needed);
    if (!needed) return;
    // The thumb spans the share of the list in view, and travels the track's free length.
    thumb->anchorMin = {0.0f, static_cast<float>(m_first) / static_cast<float>(m_count)};
    thumb->anchorMax = {1.0f, static_cast<float>(m_first + rows) / static_cast<float>(m_count)};
    thumb->pivot = {0.5f, 0.5f};
    thumb->anchoredPosition = {0.0f, 0.0f};
    thumb->sizeDelta = {0.0f, 0.0f};
}

void ScrollView::onPointerDown(const engine::Pointer& p) {
    m_dragStartFirst = m_first;
    m_dragStartY = p.posPx.y;
}

void ScrollView::onPointerDrag(const engine::Pointer& p) {
    // Content follows the finger: dragging up brings later rows into view.
    const float rowPx = rowHeight * engine::UiCanvas::scaleFactor();
    if (rowPx <= 0.0f) return;
    const float rows = (m_dragStartY - p.posPx.y) / rowPx;
    // Counting from the row where the drag began keeps small moves from getting lost. With 80
    // pixel rows, 130 pixels up is 1.625, which rounds to two rows.
    scrollTo(m_dragStartFirst + static_cast<int>(std::lround(rows)));
}

void ScrollView::update() {
    const engine::Input& input = engine().input();
    // Wheel notches away from the player scroll toward the top, as in every list.
    m_wheelRest += input.wheelDelta();
    // Only whole notches scroll and the fraction waits: three reports of 0.4 make 1.2, so one row
    // now and 0.2 kept.
    const int wheelRows = static_cast<int>(m_wheelRest);
    if (wheelRows != 0) {
        m_wheelRest -= static_cast<float>(wheelRows);
        scrollBy(-wheelRows);
    }
    if (!keyboardScroll) return;
    if (input.keyPressed(engine::Key::Down) || input.padPressed(engine::PadButton::RightShoulder)) scrollBy(1);
    if (input.keyPressed(engine::Key::Up) || input.padPressed(engine::PadButton::LeftShoulder)) scrollBy(-1);

    const float stick = input.padAxis(engine::PadAxis::RightY); // pads report y downward
    if (std::abs(stick) < kStickThreshold) {
        m_stickRepeatS = 0.0f;
        return;
    }
    // The timer is zero after a release, so a new push steps at once. Unscaled time keeps this
    // working while game time is slowed or stopped.
    m_stickRepeatS -= engine().time().unscaledDeltaTime();
    if (m_stickRepeatS > 0.0f) return;
    m_stickRepeatS = kStickRepeatS;
    scrollBy(stick > 0.0f ? 1 : -1);
}

} // namespace kit
