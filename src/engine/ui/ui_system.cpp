/*
 * Flattens the active canvases into a list of elements in drawing order, which drawing walks
 * forwards, hit tests walk backwards, and focus and cancel search for buttons. The list is rebuilt
 * on each call, so nothing has to be invalidated when objects move. What lasts between frames is
 * the pointer captures and the focused button, both held as Refs. dispatchPointers also runs
 * navigate, except while the splash is up.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/splash.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace engine {

namespace {

// Takes only root objects; a canvas nested under another one is reached through collectFrom
// instead. The stable sort keeps gathering order on equal sortOrder, which puts persistent
// canvases over those of the active scene.
std::vector<UiCanvas*> sortedCanvases(const Engine& engine) {
    std::vector<UiCanvas*> out;
    auto gather = [&](const Scene* scene) {
        if (!scene) return;
        for (const auto& go : scene->objects())
            if (!go->isDestroyed() && !go->parent() && go->activeInHierarchy())
                if (auto* c = go->getComponent<UiCanvas>(); c && c->enabled()) out.push_back(c);
    };
    gather(const_cast<Engine&>(engine).activeScene());
    gather(&const_cast<Engine&>(engine).persistentScene());
    std::stable_sort(out.begin(), out.end(), [](UiCanvas* a, UiCanvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

UiBox toPx(const UiBox& ref) {
    const float s = UiCanvas::scaleFactor();
    return {ref.min * s, ref.max * s};
}

} // namespace

UiBox UiSystem::screenBox(const UiRect& rect) { return toPx(rect.canvasBox()); }

// An inactive object cuts off its whole subtree. Each object is pushed before its children, which
// gives the back-to-front order the callers count on, and an object with neither canvas nor rect
// hands its parent's box on unchanged.
void UiSystem::collectFrom(GameObject& go, const UiBox& parentRef, float alpha, std::vector<Element>& out) const {
    if (go.isDestroyed() || !go.activeSelf()) return;
    UiBox box = parentRef;
    if (auto* canvas = go.getComponent<UiCanvas>()) box = canvas->canvasBox();
    else if (auto* rect = go.getComponent<UiRect>()) {
        box = rect->layoutIn(parentRef);
        alpha *= rect->alpha;
    }
    (void)alpha;
    out.push_back({&go, toPx(box)});
    for (Transform* child : go.transform().children()) collectFrom(child->gameObject(), box, alpha, out);
}

std::vector<UiSystem::Element> UiSystem::collect() const {
    std::vector<Element> out;
    for (UiCanvas* canvas : sortedCanvases(m_engine)) collectFrom(canvas->gameObject(), canvas->canvasBox(), 1.0f, out);
    return out;
}

void UiSystem::buildDrawList(UiDrawList& out) const {
    out.screenSizePx = UiCanvas::screenSize();
    const float s = UiCanvas::scaleFactor();
    for (const Element& e : collect()) {
        GameObject& go = *e.object;
        auto* rect = go.getComponent<UiRect>();
        const float alpha = rect ? rect->effectiveAlpha() : 1.0f;
        if (alpha <= 0.001f) continue;
        // The focus frame is a larger white rectangle added before the image, so an opaque image
        // covers all but a rim of 7 reference pixels. Its radius grows by the same amount to keep
        // the corners concentric.
        if (m_focusVisible && m_focus && &m_focus->gameObject() == &go) {
            const float grow = 7.0f * s;
            const float radius = (go.getComponent<UiImage>() ? go.getComponent<UiImage>()->cornerRadius * s : 0.0f) + grow;
            out.addRect({e.boxPx.min - glm::vec2(grow), e.boxPx.max + glm::vec2(grow), {1.0f, 1.0f, 1.0f, 0.95f * alpha},
                         radius, {}, rect ? rect->rotationDeg : 0.0f});
        }
        if (auto* img = go.getComponent<UiImage>(); img && img->enabled()) {
            float tint = 1.0f;
            if (auto* btn = go.getComponent<UiButton>()) tint = btn->tint();
            glm::vec4 c = img->color;
            c = glm::vec4(glm::vec3(c) * tint, c.a * alpha);
            out.addRect({e.boxPx.min, e.boxPx.max, c, img->cornerRadius * s, img->texture,
                         rect ? rect->rotationDeg : 0.0f});
        }
        if (auto* txt = go.getComponent<UiText>(); txt && txt->enabled() && !txt->text.empty()) {
            glm::vec4 c = txt->color;
            c.a *= alpha;
            out.addText({e.boxPx.min, e.boxPx.max, txt->text, txt->fontSize * s, c, txt->alignH, txt->alignV,
                         txt->bold});
        }
    }
    const Splash& splash = const_cast<Engine&>(m_engine).splash();
    if (!splash.finished()) {
        const glm::vec2 scr = out.screenSizePx;
        // Opaque until progress 0.75, then fading out: at 0.9 the factor is 0.1 * 4 = 0.4.
        const float fade = std::clamp((1.0f - splash.progress()) * 4.0f, 0.0f, 1.0f);
        out.addRect({{0, 0}, scr, {0.07f, 0.09f, 0.14f, fade}, 0.0f, {}, 0.0f});
        const glm::vec2 c = scr * 0.5f;
        const glm::vec2 card(520.0f * s, 300.0f * s);
        out.addRect({c - card * 0.5f, c + card * 0.5f, {0.98f, 0.62f, 0.18f, fade}, 40.0f * s, {}, 0.0f});
        // The title gets the upper 60% of the card (150 + 30 of 300 units) and the subtitle the
        // 40% below.
        out.addText({c - card * 0.5f, c + glm::vec2(card.x * 0.5f, card.y * 0.1f), "<b>" + splash.card().title + "</b>", 110.0f * s,
                     {1, 1, 1, fade}, TextAlignH::Center, TextAlignV::Middle, true});
        out.addText({c + glm::vec2(-card.x * 0.5f, card.y * 0.1f), c + card * 0.5f, splash.card().subtitle, 40.0f * s,
                     {0.15f, 0.12f, 0.25f, fade}, TextAlignH::Center, TextAlignV::Middle, false});
    }
}

UiButton* UiSystem::focused() const { return m_focusVisible ? m_focus.get() : nullptr; }

void UiSystem::setFocus(UiButton* button) {
    m_focus = button ? button->refAs<UiButton>() : Ref<UiButton>();
    m_focusVisible = button != nullptr;
}

bool UiSystem::clickCancel() {
    UiButton* top = nullptr;
    // Elements come in drawing order, so the last one found is the one on top.
    for (const Element& e : collect()) {
        auto* b = e.object->getComponent<UiButton>();
        if (b && b->cancel && b->isActiveAndEnabled() && b->interactable && b->onClick) top = b;
    }
    if (!top) return false;
    top->click();
    return true;
}

void UiSystem::navigate() {
    const Input& input = m_engine.input();
    for (const Pointer& p : input.pointers())
        if (p.pressed) m_focusVisible = false;

    const bool next = input.keyPressed(Key::Tab) || input.padPressed(PadButton::DpadDown) ||
                      input.padPressed(PadButton::DpadRight);
    const bool prev = input.padPressed(PadButton::DpadUp) || input.padPressed(PadButton::DpadLeft);
    const bool press = input.keyPressed(Key::Enter) || (m_focusVisible && input.padPressed(PadButton::A));
    if (!next && !prev && !press) return;

    // The buttons of the topmost canvas that has any, in reading order.
    struct Candidate {
        UiButton* button;
        glm::vec2 at;
    };
    std::vector<Candidate> buttons;
    const UiCanvas* topCanvas = nullptr;
    for (const Element& e : collect()) {
        auto* b = e.object->getComponent<UiButton>();
        if (!b || !b->isActiveAndEnabled() || !b->interactable || !b->onClick) continue;
        const GameObject* root = e.object;
        while (root->parent()) root = root->parent();
        const UiCanvas* canvas = root->getComponent<UiCanvas>();
        // Canvases arrive in ascending sortOrder, so a higher one with a usable button empties the
        // list gathered so far. A screen without usable buttons never gets here, leaving the focus
        // to the screen below it.
        if (!topCanvas || (canvas && canvas->sortOrder > topCanvas->sortOrder)) {
            if (topCanvas != canvas) buttons.clear();
            topCanvas = canvas;
        }
        if (canvas == topCanvas) buttons.push_back({b, e.boxPx.center()});
    }
    if (buttons.empty()) return;
    std::stable_sort(buttons.begin(), buttons.end(), [](const Candidate& a, const Candidate& b) {
        // Rows first (with some slack for buttons that sit a little higher), then left to right.
        if (std::abs(a.at.y - b.at.y) > 24.0f) return a.at.y < b.at.y;
        return a.at.x < b.at.x;
    });
    auto current = std::find_if(buttons.begin(), buttons.end(), [&](const Candidate& c) { return c.button == m_focus.get(); });

    if (press) {
        if (current != buttons.end()) current->button->click();
        else if (input.keyPressed(Key::Enter) && buttons.size() == 1) buttons.front().button->click();
        return;
    }
    // Without a visible, still listed focus there is nothing to step from: forward starts at the
    // first button, backward at the last.
    if (!m_focusVisible || current == buttons.end()) {
        m_focus = (next ? buttons.front() : buttons.back()).button->refAs<UiButton>();
    } else {
        const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(buttons.size());
        // Stepping back adds n - 1 instead of subtracting 1, so the remainder stays non-negative:
        // with n = 3 and index 0, (0 + 2) % 3 = 2, the last button.
        const std::ptrdiff_t i = (current - buttons.begin() + (next ? 1 : n - 1)) % n;
        m_focus = buttons[static_cast<std::size_t>(i)].button->refAs<UiButton>();
    }
    m_focusVisible = true;
}

GameObject* UiSystem::hitTest(glm::vec2 posPx) const {
    const std::vector<Element> elements = collect();
    // Backwards through drawing order, so the topmost element is asked first. Elements with
    // neither an enabled pointer target nor a blocking image let the point fall through to what is
    // below. The box is tested without its rotation.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!it->boxPx.contains(posPx)) continue;
        GameObject& go = *it->object;
        if (auto* t = go.getComponent<UiPointerTarget>(); t && t->enabled()) return &go;
        if (auto* img = go.getComponent<UiImage>(); img && img->enabled() && img->raycastTarget) {
            // A picture on a button (an icon, a face) is part of the button: the tap is the button's.
            for (GameObject* up = go.parent(); up; up = up->parent())
                if (auto* t = up->getComponent<UiPointerTarget>(); t && t->enabled()) return up;
            return &go;
        }
    }
    return nullptr;
}

void UiSystem::dispatchPointers() {
    Input& input = m_engine.input();
    if (!m_engine.splash().finished()) {
        for (const Pointer& p : input.pointers())
            if (p.pressed) {
                // The press is used up by the skip, and the return below keeps buttons from
                // reacting while the splash is up.
                m_engine.splash().skip();
                input.consumePointer(p.id);
            }
        return;
    }
    navigate();
    for (const Pointer& p : input.pointers()) {
        if (p.pressed) {
            // A new press drops any leftover capture under the same id, so the search below finds
            // only this press.
            std::erase_if(m_captures, [&](const Capture& c) { return c.pointerId == p.id; });
            // A hit is consumed even if it only blocks, like a plain image or a non-interactable
            // button; just an interactable target captures the pointer.
            if (GameObject* hit = hitTest(p.downPosPx)) {
                input.consumePointer(p.id);
                if (auto* t = hit->getComponent<UiPointerTarget>(); t && t->interactable) {
                    m_captures.push_back({p.id, t->refAs<UiPointerTarget>()});
                    t->onPointerDown(p);
                }
            }
        }
        // Runs in the press frame too, so a target can get down, drag and up in one frame. A
        // captured pointer stays consumed after it slides off the element.
        auto cap = std::find_if(m_captures.begin(), m_captures.end(), [&](const Capture& c) { return c.pointerId == p.id; });
        if (cap == m_captures.end()) continue;
        input.consumePointer(p.id);
        UiPointerTarget* target = cap->target.get();
        // If the target went away or was disabled during the press, the capture ends without
        // onPointerUp.
        if (!target || !target->isActiveAndEnabled()) {
            m_captures.erase(cap);
            continue;
        }
        if (p.held) target->onPointerDrag(p);
        if (p.released) {
            auto* rect = target->gameObject().getComponent<UiRect>();
            const bool inside = !rect || screenBox(*rect).contains(p.posPx);
            // Erasing invalidates cap, so target was read before; the capture is already gone when
            // the handler runs.
            m_captures.erase(cap);
            target->onPointerUp(p, inside);
        }
    }
}

} // namespace engine
