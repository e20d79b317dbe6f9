/*
 * Turns pointer, key and text input into calls on widgets. A point is resolved by HitTest, and the
 * callers then climb from the hit node through its parents to the nearest fitting Selectable or
 * ScrollRect. PointerDown, PointerMove and PointerUp share one gesture record, which ends either
 * as a Tap or as a drag of a scroll view; moves without a press are ignored. Text and editing keys
 * go to the field that FocusedInput returns. The state is thread_local, so devices running on
 * separate threads do not see each other's input.
 */
#include "runtime/ui/EventSystem.h"

#include <array>
#include <cmath>

#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"

namespace Runtime::Input {

namespace {
// The frame count at each key's latest press, indexed by Key. Entries start at 0, which is why
// GetKeyDown answers false while the frame count is 0: otherwise unpressed keys would match.
thread_local std::array<std::uint64_t, static_cast<std::size_t>(Key::Count)> pressedFrame{};
thread_local std::array<bool, static_cast<std::size_t>(Key::Count)> pressedBetweenFrames{};

bool CatchesTaps(const Node& n) {
    for (auto& b : n.Behaviours()) {
        auto* g = dynamic_cast<Graphic*>(b.get());
        if (g && g->raycastTarget && g->IsActiveAndEnabled()) return true;
    }
    return false;
}

// Reverse drawing order: later siblings and children are on top of earlier ones.
Node* HitBelow(Node& n, Vector2 p) {
    if (!n.ActiveInHierarchy()) return nullptr;
    // A group that lets taps through removes its whole subtree from the search, so whatever lies
    // behind can be hit.
    if (auto* g = n.GetComponent<CanvasGroup>(); g && g->Enabled() && !g->blocksRaycasts) return nullptr;
    // A scroll view shows (and so lets tap) only what lies inside its own rectangle.
    bool clipped = n.GetComponent<ScrollRect>() && !n.ContainsCanvasPoint(p);
    // Counts down from the last child: with three children it visits 2, 1, 0. When clipped it
    // starts at 0 and visits none.
    for (std::size_t i = clipped ? 0 : n.ChildCount(); i-- > 0;)
        if (Node* hit = HitBelow(*n.Child(i), p)) return hit;
    if (CatchesTaps(n) && n.ContainsCanvasPoint(p)) return &n;
    return nullptr;
}
}  // namespace

bool GetKeyDown(Key key) {
    auto& w = World::Current();
    const auto i = static_cast<std::size_t>(key);
    const std::uint64_t frame = w.GetClock().FrameCount();
    if (frame == 0) return false;
    // A key pressed while frame 7 runs reads as down in frame 7. Pressed between frames at count
    // 7, it reads as down at 7 and 8, so the coming frame sees it.
    return pressedFrame[i] == frame || (pressedBetweenFrames[i] && pressedFrame[i] + 1 == frame);
}

void PressKey(Key key) {
    // Pressed keys belong to the frame being run, or, between frames (the window's events
    // come before the next frame), to the frame that follows as well.
    auto& world = World::Current();
    const auto i = static_cast<std::size_t>(key);
    pressedFrame[i] = world.GetClock().FrameCount();
    pressedBetweenFrames[i] = !world.Stepping();
    if (key == Key::Return) Submit();
    if (key == Key::Backspace) Backspace();
}

Node* HitTest(Vector2 p) {
    auto& w = World::Current();
    if (Node* hit = HitBelow(w.PersistentRoot(), p)) return hit;
    return HitBelow(w.SceneRoot(), p);
}

// Disabled selectables are passed over in favour of an ancestor, but one that is enabled and not
// interactable is still returned: it absorbs the tap, which Tap then refuses.
Selectable* TapTarget(Vector2 p) {
    for (Node* n = HitTest(p); n; n = n->Parent())
        if (auto* s = n->GetComponent<Selectable>(); s && s->IsActiveAndEnabled()) return s;
    return nullptr;
}

bool Tap(Vector2 p) {
    Selectable* s = TapTarget(p);
    InputField* focused = FocusedInput();
    // Ends the edit before the click, so onEndEdit listeners run ahead of the clicked widget.
    // Tapping the focused field itself keeps its edit going.
    if (focused && s != focused) focused->Unfocus();
    if (!s || !s->IsInteractable()) return false;
    s->OnPointerClick();
    return true;
}

void TypeText(const std::string& utf8) {
    if (InputField* f = FocusedInput()) f->TypeText(utf8);
}

void Backspace() {
    if (InputField* f = FocusedInput()) f->Backspace();
}

void Submit() {
    if (InputField* f = FocusedInput()) f->Unfocus();
}

namespace {
struct Gesture {
    bool pressed = false;
    bool dragging = false;
    Vector2 pressPoint{}, lastPoint{};
    Handle<ScrollRect> target;
    double sampleTime = 0;   // game time of the last speed sample
    double lastMoveTime = 0;
    Vector2 moved{};         // movement since that sample
    Vector2 velocity{};
};
thread_local Gesture gesture;
thread_local std::function<void(bool)> textSwitch;
thread_local bool textWanted = false;

double Now() { return World::Current().GetClock().Time(); }

// Equal movement on both axes counts as vertical. A view that doesn't scroll along the movement is
// skipped, so a vertical drag begun on a sideways list moves the page around it.
ScrollRect* ScrollViewAt(Vector2 p, Vector2 along) {
    bool sideways = std::abs(along.x) > std::abs(along.y);
    for (Node* n = HitTest(p); n; n = n->Parent())
        if (auto* s = n->GetComponent<ScrollRect>(); s && s->IsActiveAndEnabled() && (sideways ? s->horizontal : s->vertical))
            return s;
    return nullptr;
}
}  // namespace

void PointerDown(Vector2 p) {
    gesture = Gesture{};
    gesture.pressed = true;
    gesture.pressPoint = gesture.lastPoint = p;
    gesture.sampleTime = gesture.lastMoveTime = Now();
    // Stops each scroll view above the hit node, since the one to be dragged is not known until
    // the pointer has moved.
    for (Node* n = HitTest(p); n; n = n->Parent())
        if (auto* s = n->GetComponent<ScrollRect>()) s->StopMovement();
}

void PointerMove(Vector2 p) {
    if (!gesture.pressed) return;
    Vector2 delta{p.x - gesture.lastPoint.x, p.y - gesture.lastPoint.y};
    // Returning before lastMoveTime is set lets that time age while the pointer rests, which is
    // how PointerUp recognises a held pointer.
    if (delta.x == 0 && delta.y == 0) return;
    gesture.lastPoint = p;
    gesture.lastMoveTime = Now();
    if (!gesture.dragging) {
        Vector2 from{p.x - gesture.pressPoint.x, p.y - gesture.pressPoint.y};
        // Measured from the press point, not the last point, so slow movement in tiny steps still
        // adds up to a drag.
        if (std::sqrt(from.x * from.x + from.y * from.y) <= kTapSlop) return;
        gesture.dragging = true;
        gesture.target = ScrollViewAt(gesture.pressPoint, from);
        delta = from;  // the content catches up with the pointer
    }
    if (ScrollRect* s = gesture.target.Get()) s->OnDrag(delta);
    gesture.moved = {gesture.moved.x + delta.x, gesture.moved.y + delta.y};
    double now = Now();
    // Several moves can arrive at the same game time; they pile up in moved until the clock
    // advances, which also keeps dt above zero. For example, 30 units in 0.02 s is 1500 per
    // second; blended with a starting velocity of 0 it gives 1200, and a second equal sample gives
    // 1440.
    if (now > gesture.sampleTime) {
        auto dt = static_cast<float>(now - gesture.sampleTime);
        Vector2 v{gesture.moved.x / dt, gesture.moved.y / dt};
        // Smoothed, so one uneven frame does not decide the fling.
        gesture.velocity = {0.2f * gesture.velocity.x + 0.8f * v.x, 0.2f * gesture.velocity.y + 0.8f * v.y};
        gesture.moved = {};
        gesture.sampleTime = now;
    }
}

void PointerUp(Vector2 p) {
    if (!gesture.pressed) {  // a release with no press seen (a window gaining focus): a tap
        Tap(p);
        return;
    }
    // Takes in the release point first, so a release far from the press counts as a drag even when
    // no move came between.
    PointerMove(p);
    Gesture g = gesture;
    // Cleared before the tap or the end of the drag is delivered, so code called from there
    // already finds no pointer pressed.
    gesture = Gesture{};
    if (!g.dragging) {
        Tap(p);
        return;
    }
    // A pointer held still before letting go does not fling.
    bool held = Now() - g.lastMoveTime > 0.1;
    if (ScrollRect* s = g.target.Get()) s->OnEndDrag(held ? Vector2{} : g.velocity);
}

bool PointerPressed() { return gesture.pressed; }
bool Dragging() { return gesture.dragging; }

void SetTextInputSwitch(std::function<void(bool)> toggle) {
    textSwitch = std::move(toggle);
    // Passes on the current state at once, so a switch installed while a field has the focus is
    // not left off.
    if (textSwitch) textSwitch(textWanted);
}

void NotifyTextFocus(bool focused) {
    if (focused == textWanted) return;
    textWanted = focused;
    if (textSwitch) textSwitch(focused);
}

bool TextInputWanted() { return textWanted; }

// Unlike a drag, this takes the innermost enabled scroll view whatever axes it scrolls on.
void Scroll(Vector2 p, Vector2 delta) {
    for (Node* n = HitTest(p); n; n = n->Parent())
        if (auto* s = n->GetComponent<ScrollRect>(); s && s->IsActiveAndEnabled()) {
            s->ScrollBy(delta);
            return;
        }
}

}  // namespace Runtime::Input
