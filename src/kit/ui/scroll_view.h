#pragma once
// A list that keeps only its visible rows as objects: a fixed set of row objects is laid out
// top to bottom and refilled by index as the list scrolls, so scrolling creates nothing.
// Scrolls by whole rows (the rows never poke out of the frame): drag, mouse wheel, the Up and
// Down keys, and the pad's shoulder buttons or right stick.
#include <functional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/ui_pointer_target.h"

namespace engine {
class GameObject;
class UiRect;
} // namespace engine

namespace kit {

class ScrollView : public engine::UiPointerTarget {
  public:
    // Fills a row object with item `index` (0-based).
    std::function<void(engine::GameObject& row, int index)> fillRow;
    float rowHeight = 80.0f; // reference pixels
    bool keyboardScroll = true;
    // The thumb of the scroll bar: its parent is the track; the view sets its position and size.
    engine::UiRect* thumb = nullptr;

    // Makes `visibleRows` row objects under this view's object, each spanning its width. Their
    // contents are the caller's; returns them in order top to bottom.
    std::vector<engine::GameObject*> createRows(int visibleRows);

    void setItemCount(int count);
    int itemCount() const { return m_count; }
    int visibleRowCount() const { return static_cast<int>(m_rows.size()); }
    // The row object at a slot from the top (null past the last).
    engine::GameObject* rowAt(int slot) const;
    // Index of the item in the top row.
    int firstIndex() const { return m_first; }
    // Every visible row is filled again (contents changed, or the list was swapped).
    void refresh();
    void scrollTo(int firstIndex);
    void scrollBy(int rows) { scrollTo(m_first + rows); }

    void onPointerDown(const engine::Pointer& p) override;
    void onPointerDrag(const engine::Pointer& p) override;
    void update() override;

  private:
    int maxFirst() const;
    void layoutThumb();

    std::vector<engine::Ref<engine::GameObject>> m_rows;
    int m_count = 0;
    int m_first = 0;
    int m_dragStartFirst = 0;
    float m_dragStartY = 0.0f;
    float m_wheelRest = 0.0f;
    float m_stickRepeatS = 0.0f;
};

} // namespace kit
