/*
 * Acts on the scene from a test: nodes are looked up by path, and presses, drags and taps are sent
 * through the Input functions at the node's centre. The path overloads resolve the name with Find
 * and pass the node on to the Node& versions. An action that can't be done comes back as a Result
 * whose reason names the node; the readers return an empty string instead. Type builds on Tap,
 * then writes to the field directly.
 */
#include "runtime/testing/Driver.h"

#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Runtime::Driver {

// The scene is searched before the persistent root. A path that resolves to a root itself gives
// null.
Node* Find(const std::string& path) {
    auto& w = World::Current();
    if (Node* n = w.SceneRoot().FindPath(path)) return n != &w.SceneRoot() ? n : nullptr;
    Node* n = w.PersistentRoot().FindPath(path);
    return n != &w.PersistentRoot() ? n : nullptr;
}

namespace {
// Local coordinates start at the pivot: a 200 by 100 node with pivot (0, 0) has its centre at
// (100, 50), with pivot (0.5, 0.5) at (0, 0).
Vector2 Centre(const Node& node) {
    return node.LocalToCanvas().Apply(
        {(0.5f - node.rect.pivot.x) * node.Size().x, (0.5f - node.rect.pivot.y) * node.Size().y});
}
}  // namespace

Result Drag(Node& node, float dx, float dy) {
    if (!node.ActiveInHierarchy()) return {false, node.Path() + " is hidden"};
    Vector2 from = Centre(node);
    Node* top = Input::HitTest(from);
    if (!top) return {false, node.Path() + " has nothing under its centre that takes a drag"};
    // Small steps exercise the tap slop of 24: with dx = 100 the moves at 10 and 20 are held back,
    // and the one at 30 starts the drag and hands over the full 30, so the content still gets 100
    // in total.
    constexpr int steps = 10;
    Input::PointerDown(from);
    for (int i = 1; i <= steps; ++i) {
        float f = static_cast<float>(i) / steps;
        Input::PointerMove({from.x + dx * f, from.y + dy * f});
    }
    Input::PointerUp({from.x + dx, from.y + dy});
    return {true, {}};
}

Result Drag(const std::string& path, float dx, float dy) {
    Node* n = Find(path);
    if (!n) return {false, path + " does not exist"};
    return Drag(*n, dx, dy);
}

Result Tap(Node& node) {
    if (!node.ActiveInHierarchy()) return {false, node.Path() + " is hidden"};
    auto* s = node.GetComponent<Selectable>();
    if (!s) return {false, node.Path() + " is not a widget"};
    if (!s->IsActiveAndEnabled() || !s->IsInteractable()) return {false, node.Path() + " is not interactable"};
    Vector2 centre = Centre(node);
    // Compared before tapping, so a covering widget is reported and not clicked by mistake.
    Selectable* reached = Input::TapTarget(centre);
    if (reached != s) {
        Node* top = Input::HitTest(centre);
        return {false, node.Path() + " is covered by " + (top ? top->Path() : std::string("nothing that takes taps"))};
    }
    Input::Tap(centre);
    return {true, {}};
}

void Touch(Node& node) { Input::Tap(Centre(node)); }

Result Tap(const std::string& path) {
    Node* n = Find(path);
    if (!n) return {false, path + " does not exist"};
    return Tap(*n);
}

Result Type(const std::string& path, const std::string& text) {
    Node* n = Find(path);
    if (!n) return {false, path + " does not exist"};
    auto* field = n->GetComponent<InputField>();
    if (!field) return {false, path + " is not an input field"};
    if (Result r = Tap(*n); !r) return r;
    // TypeText appends, so the old text has to go first.
    field->SetText("");
    field->TypeText(text);
    field->Unfocus();
    return {true, {}};
}

void PressBack() { Input::PressKey(Key::Escape); }

std::string ReadText(const std::string& path) {
    Node* n = Find(path);
    if (!n) return {};
    if (auto* t = n->GetComponentInChildren<Text>(true)) return t->text;
    return {};
}

std::string ReadSprite(const std::string& path) {
    Node* n = Find(path);
    auto* img = n ? n->GetComponent<Image>() : nullptr;
    return img ? img->SpritePath() : std::string{};
}

bool IsShown(const std::string& path) {
    Node* n = Find(path);
    return n && n->ActiveInHierarchy();
}

}  // namespace Runtime::Driver
