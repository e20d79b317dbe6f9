#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/core/Math.h"
#include "runtime/core/Object.h"

namespace Runtime {

class Behaviour;
class World;

// Placement of a node inside its parent's rectangle, in canvas units (y grows upwards).
// The pivot is placed at anchoredPosition from the anchor reference point; with
// anchorMin != anchorMax the size stretches with the parent, plus sizeDelta.
struct RectTransform {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};
    Vector3 localScale = Vector3::One();
    float rotationZ = 0;  // degrees, counter-clockwise
};

// A named node of the scene tree. Owns its children (sibling order is drawing order)
// and its behaviours.
class Node : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::string tag;

    // Activity: a node is active in the hierarchy only when it and every ancestor are active.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Hierarchy.
    Node* Parent() const { return parent_; }
    std::size_t ChildCount() const { return children_.size(); }
    Node* Child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    Node& AddChild(std::unique_ptr<Node> child, int index = -1);
    Node& CreateChild(std::string name) { return AddChild(std::make_unique<Node>(std::move(name))); }
    // Moves this node under another parent (keeping its world placement when asked).
    void SetParent(Node* newParent, bool keepWorldPosition = false, int index = -1);
    std::unique_ptr<Node> Detach();
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsDescendantOf(const Node* ancestor) const;
    Node* Root();

    // Look-ups: a direct child by name, a slash-separated path of names below this node,
    // and a depth-first search of the whole subtree.
    Node* Find(std::string_view childName) const;
    Node* FindPath(std::string_view path) const;
    Node* FindDeep(std::string_view name) const;
    Node* FindWithTag(std::string_view tag) const;
    std::string Path() const;

    // Transform.
    RectTransform rect;
    Vector2 Size() const;  // actual size, stretched anchors included
    void SetSize(Vector2 size);
    Vector3 LocalPosition() const;  // pivot relative to the parent's pivot
    void SetLocalPosition(Vector3 p);
    Vector3 Position() const;  // pivot in canvas coordinates
    void SetPosition(Vector3 p);
    Affine LocalToCanvas() const;  // maps local points (origin at the pivot) to the canvas
    Vector2 LossyScale() const;
    bool ContainsCanvasPoint(Vector2 p) const;

    // Behaviours.
    template <class T, class... A>
    T& AddComponent(A&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours_; }

    // Deferred destruction at the end of the frame; handles turn empty then.
    void Destroy();
    bool IsPendingDestroy() const { return pendingDestroy_; }
    bool InWorld() const { return world_ != nullptr; }

    bool dontDestroyOnLoad = false;

private:
    friend class World;
    friend class Behaviour;
    Behaviour& AttachBehaviour(std::unique_ptr<Behaviour> b);
    void RefreshActivity(bool parentActive);
    void EnterWorld(World* world);
    void SetActivitySilently(bool parentActive);
    void TearDown();  // lifecycle end for the whole subtree, children first
    Vector2 ParentSize() const;
    Vector2 ParentPivotOffset() const;

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    Node* parent_ = nullptr;
    World* world_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

}  // namespace Runtime

#include "runtime/core/Behaviour.h"

namespace Runtime {

template <class T, class... A>
T& Node::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Behaviour, T>);
    auto b = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *b;
    AttachBehaviour(std::move(b));
    return ref;
}

template <class T>
T* Node::GetComponent() const {
    for (auto& b : behaviours_)
        if (auto* t = dynamic_cast<T*>(b.get()); t && !b->IsPendingDestroy()) return t;
    return nullptr;
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& c : children_)
        if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void Node::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& b : behaviours_)
        if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    for (auto& c : children_) c->GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace Runtime
