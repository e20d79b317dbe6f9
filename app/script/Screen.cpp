/*
 * Looks at the node trees under the scene root and the persistent root to answer what can be
 * found, read or tapped. Name lookup also reaches hidden nodes, while the screen walk skips
 * inactive branches and feeds the control list and the text search. Nothing is stored, so returned
 * pointers reflect the tree at the time of the call.
 */
#include "app/script/Screen.h"

#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/testing/Driver.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Ludo::Script {

using Runtime::Node;

namespace {

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The starting node itself is not compared. Each child is tested before its own subtree.
Node* FindNamed(Node& n, const std::string& name, bool activeOnly) {
    for (std::size_t i = 0; i < n.ChildCount(); ++i) {
        Node& c = *n.Child(i);
        if (c.Name() == name && (!activeOnly || c.ActiveInHierarchy())) return &c;
        if (Node* hit = FindNamed(c, name, activeOnly)) return hit;
    }
    return nullptr;
}

template <class Fn>
void Walk(Node& n, Fn&& fn) {
    // An inactive node hides its whole subtree, so the walk stops here.
    if (!n.ActiveInHierarchy()) return;
    fn(n);
    for (std::size_t i = 0; i < n.ChildCount(); ++i) Walk(*n.Child(i), fn);
}

template <class Fn>
void WalkScreen(Fn&& fn) {
    auto& w = Runtime::World::Current();
    Walk(w.SceneRoot(), fn);
    Walk(w.PersistentRoot(), fn);  // drawn on top
}

}  // namespace

Node* FindNode(const std::string& name) {
    if (name.find('/') != std::string::npos) return Runtime::Driver::Find(name);
    auto& w = Runtime::World::Current();
    // Both roots are searched for an active node before either is searched for a hidden one.
    for (bool activeOnly : {true, false})
        for (Node* root : {&w.PersistentRoot(), &w.SceneRoot()})
            if (Node* n = FindNamed(*root, name, activeOnly)) return n;
    return nullptr;
}

bool IsVisible(const Node& node) {
    if (!node.ActiveInHierarchy() || Runtime::GroupAlpha(node) <= 0) return false;
    Runtime::Vector2 scale = node.LossyScale();
    Runtime::Vector2 size = node.Size();
    // A negative scale mirrors the node but still leaves it visible.
    return scale.x * size.x != 0 && scale.y * size.y != 0;
}

CanvasPoint CentreOf(const Node& node) {
    // Local coordinates start at the pivot: at width 100, pivot 0 puts the centre at x 50, and
    // pivot 0.5 at 0.
    Runtime::Vector2 c = node.LocalToCanvas().Apply(
        {(0.5f - node.rect.pivot.x) * node.Size().x, (0.5f - node.rect.pivot.y) * node.Size().y});
    return {c.x, c.y};
}

std::vector<Control> TappableControls() {
    std::vector<Control> out;
    WalkScreen([&](Node& n) {
        auto* s = n.GetComponent<Runtime::Selectable>();
        if (!s || !s->IsActiveAndEnabled() || !s->IsInteractable() || !IsVisible(n)) return;
        CanvasPoint c = CentreOf(n);
        // A control whose centre is covered by another is left out.
        if (Runtime::Input::TapTarget({c.x, c.y}) != s) return;
        auto* t = n.GetComponentInChildren<Runtime::Text>();
        out.push_back({s, t ? Trim(t->text) : std::string{}});
    });
    return out;
}

bool ShowsText(const std::string& text) {
    const std::string wanted = Trim(text);
    bool found = false;
    WalkScreen([&](Node& n) {
        // The walk cannot be broken off, so this keeps a later text from overwriting a match.
        if (found) return;
        auto* t = n.GetComponent<Runtime::Text>();
        found = t && t->IsActiveAndEnabled() && t->color.a > 0 && Trim(t->text) == wanted && IsVisible(n);
    });
    return found;
}

}  // namespace Ludo::Script
