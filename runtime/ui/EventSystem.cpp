#include "runtime/ui/EventSystem.h"

#include <array>

#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"

namespace Runtime::Input {

namespace {
thread_local std::array<std::uint64_t, static_cast<std::size_t>(Key::Count)> pressedFrame{};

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
    if (auto* g = n.GetComponent<CanvasGroup>(); g && g->Enabled() && !g->blocksRaycasts) return nullptr;
    // A scroll view shows (and so lets tap) only what lies inside its own rectangle.
    bool clipped = n.GetComponent<ScrollRect>() && !n.ContainsCanvasPoint(p);
    for (std::size_t i = clipped ? 0 : n.ChildCount(); i-- > 0;)
        if (Node* hit = HitBelow(*n.Child(i), p)) return hit;
    if (CatchesTaps(n) && n.ContainsCanvasPoint(p)) return &n;
    return nullptr;
}
}  // namespace

bool GetKeyDown(Key key) {
    auto& w = World::Current();
    return pressedFrame[static_cast<std::size_t>(key)] == w.GetClock().FrameCount() && w.GetClock().FrameCount() > 0;
}

void PressKey(Key key) {
    // Pressed keys belong to the frame being run (or the next one between frames).
    auto& clock = World::Current().GetClock();
    pressedFrame[static_cast<std::size_t>(key)] = clock.FrameCount();
    if (key == Key::Return) Submit();
    if (key == Key::Backspace) Backspace();
}

Node* HitTest(Vector2 p) {
    auto& w = World::Current();
    if (Node* hit = HitBelow(w.PersistentRoot(), p)) return hit;
    return HitBelow(w.SceneRoot(), p);
}

Selectable* TapTarget(Vector2 p) {
    for (Node* n = HitTest(p); n; n = n->Parent())
        if (auto* s = n->GetComponent<Selectable>(); s && s->IsActiveAndEnabled()) return s;
    return nullptr;
}

bool Tap(Vector2 p) {
    Selectable* s = TapTarget(p);
    InputField* focused = FocusedInput();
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

void Scroll(Vector2 p, Vector2 delta) {
    for (Node* n = HitTest(p); n; n = n->Parent())
        if (auto* s = n->GetComponent<ScrollRect>(); s && s->IsActiveAndEnabled()) {
            s->ScrollBy(delta);
            return;
        }
}

}  // namespace Runtime::Input
