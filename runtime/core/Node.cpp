/*
 * Keeps the scene tree consistent: each node caches whether it is active, from its own switch and
 * its parent's state, and passes changes on to its behaviours and children. Behaviours are
 * activated here only on active nodes inside a world, so attaching a subtree to a parent in a
 * world is what wakes it. Ending runs through the same tree, children first. Placement is not
 * cached: sizes and canvas transforms are worked out from the ancestors' rects on every call, so a
 * moved parent needs to notify nobody.
 */
#include "runtime/core/Node.h"

#include <algorithm>

#include "runtime/core/Assert.h"
#include "runtime/core/World.h"

namespace Runtime {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // The whole subtree is told first (children before parents, each once) and only then
    // freed: a routine ended by the teardown may still touch a behaviour elsewhere in it,
    // as a routine of the parent awaiting one of a child's behaviour does.
    TearDown();
    // Cleared by hand because members are destroyed in reverse order of declaration, which would
    // free the behaviours before the children.
    children_.clear();
    behaviours_.clear();
}

void Node::TearDown() {
    for (auto& c : children_) c->TearDown();
    for (auto& b : behaviours_) {
        // Makes a second pass harmless: the world tears a node down before erasing it, and the
        // destructor then runs TearDown again.
        if (b->destroyed_) continue;
        b->Deactivate();
        b->destroyed_ = true;
        if (b->awoken_) b->OnDestroy();
        // Comes after OnDestroy, so handles to the behaviour still resolve while that callback
        // runs.
        b->EndLife();
    }
    EndLife();
}

void Node::SetActive(bool active) {
    if (world_) world_->RequireOwner("SetActive");  // before anything changes
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent to switch it off, so its own switch alone decides.
    RefreshActivity(parent_ ? parent_->activeInHierarchy_ : true);
}

// Activation runs parents first and deactivation children first, so a child's behaviours are
// switched on or off while those of its ancestors are on. The new state is stored before any
// behaviour is called, so callbacks already read it.
void Node::RefreshActivity(bool parentActive) {
    bool now = parentActive && activeSelf_;
    bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    // The children depend on this node only through this flag, so when it stays the same nothing
    // below can change either.
    if (!changed) return;
    if (now) {
        // Outside a world only the flags change; EnterWorld activates the behaviours later.
        if (world_)
            for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->Activate();
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActivity(true);
    } else {
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActivity(false);
        for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->Deactivate();
    }
}

// Corrects the flags of a subtree that is about to enter a world without calling any behaviour, so
// that EnterWorld can activate exactly those on active nodes.
void Node::SetActivitySilently(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& c : children_) c->SetActivitySilently(activeInHierarchy_);
}

void Node::EnterWorld(World* world) {
    world_ = world;
    if (activeInHierarchy_)
        for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->Activate();
    // Inactive nodes are visited too: they need the world pointer for a later SetActive to
    // activate their behaviours.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->EnterWorld(world);
}

Node& Node::AddChild(std::unique_ptr<Node> child, int index) {
    LUDO_ASSERT(child != nullptr, "a child is a node");
    LUDO_ASSERT(child->parent_ == nullptr, "a node has one parent");
    LUDO_ASSERT(!IsDescendantOf(child.get()), "a node is never below itself");
    if (world_) world_->RequireOwner("AddChild");  // before anything changes
    Node& c = *child;
    c.parent_ = this;
    // A negative index, or one past the end, appends; otherwise the child takes that place and
    // later siblings move up by one.
    if (index < 0 || index > static_cast<int>(children_.size())) children_.push_back(std::move(child));
    else children_.insert(children_.begin() + index, std::move(child));
    // A newcomer to the world has its flags set first and is then activated as a whole. A node
    // that already has a world is only told about a change of activity, so moving it between two
    // active parents calls no behaviour.
    if (world_ && !c.world_) {
        c.SetActivitySilently(activeInHierarchy_);
        c.EnterWorld(world_);
    } else {
        c.RefreshActivity(activeInHierarchy_);
    }
    return c;
}

void Node::SetParent(Node* newParent, bool keepWorldPosition, int index) {
    // A root, a null target and a target inside this node's own subtree are all refused silently.
    // With the same parent only the sibling order can change, and only for an index of zero or
    // more.
    if (!parent_ || !newParent || newParent == parent_ || newParent->IsDescendantOf(this)) {
        if (newParent == parent_ && index >= 0) SetSiblingIndex(index);
        return;
    }
    // Read before the move, since it depends on the old chain of parents.
    Vector3 worldPos = Position();
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
    LUDO_ASSERT(it != siblings.end(), "a node is among its parent's children");
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    newParent->AddChild(std::move(self), index);
    if (keepWorldPosition) SetPosition(worldPos);
}

std::unique_ptr<Node> Node::Detach() {
    if (!parent_) return nullptr;
    // Runs while the node is still linked, so behaviours are deactivated with their parents in
    // reach.
    RefreshActivity(false);
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
    LUDO_ASSERT(it != siblings.end(), "a node is among its parent's children");
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    activeInHierarchy_ = activeSelf_;
    return self;
}

int Node::SiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    int from = SiblingIndex();
    // This is the final position, counted after the node has been taken out. Moving B in A B C D
    // to 2 leaves A C D, then inserts at 2 to give A C B D.
    int to = index < 0 || index >= static_cast<int>(s.size()) ? static_cast<int>(s.size()) - 1 : index;
    if (from == to) return;
    auto self = std::move(s[from]);
    s.erase(s.begin() + from);
    s.insert(s.begin() + to, std::move(self));
}

bool Node::IsDescendantOf(const Node* ancestor) const {
    // The walk starts at the node itself, so a node counts as its own descendant; AddChild and
    // SetParent rely on this to refuse a node as its own parent.
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

Node* Node::Root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

Node* Node::Find(std::string_view childName) const {
    for (auto& c : children_)
        if (c->name_ == childName && !c->pendingDestroy_) return c.get();
    return nullptr;
}

Node* Node::FindPath(std::string_view path) const {
    const Node* n = this;
    while (!path.empty() && n) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Empty parts are skipped, so "a//b" and "/a/b" both mean "a/b", and an empty path gives
        // this node itself.
        if (!part.empty()) n = n->Find(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(n);
}

Node* Node::FindDeep(std::string_view name) const {
    for (auto& c : children_) {
        // Skips the whole subtree of a node waiting for destruction, not just the node.
        if (c->pendingDestroy_) continue;
        if (c->name_ == name) return c.get();
        if (Node* n = c->FindDeep(name)) return n;
    }
    return nullptr;
}

Node* Node::FindWithTag(std::string_view t) const {
    for (auto& c : children_) {
        if (c->pendingDestroy_) continue;
        if (c->tag == t) return c.get();
        if (Node* n = c->FindWithTag(t)) return n;
    }
    return nullptr;
}

std::string Node::Path() const {
    if (!parent_) return name_;
    std::string p = parent_->Path();
    return p + "/" + name_;
}

// --- transform ---------------------------------------------------------------

Vector2 Node::ParentSize() const { return parent_ ? parent_->Size() : rect.sizeDelta; }

Vector2 Node::Size() const {
    // With no parent the stretch term is zero and sizeDelta is the size. Under a parent 1080 wide,
    // anchors 0 to 1 with a sizeDelta of -40 give 1040.
    Vector2 ps = parent_ ? parent_->Size() : Vector2{};
    return {ps.x * (rect.anchorMax.x - rect.anchorMin.x) + rect.sizeDelta.x,
            ps.y * (rect.anchorMax.y - rect.anchorMin.y) + rect.sizeDelta.y};
}

void Node::SetSize(Vector2 size) {
    // The inverse of Size: the anchors stay as they are and sizeDelta takes up the difference.
    Vector2 ps = parent_ ? parent_->Size() : Vector2{};
    rect.sizeDelta = {size.x - ps.x * (rect.anchorMax.x - rect.anchorMin.x),
                      size.y - ps.y * (rect.anchorMax.y - rect.anchorMin.y)};
}

// Offset of the anchor reference point from the parent's pivot, in the parent's local units.
Vector2 Node::ParentPivotOffset() const {
    if (!parent_) return {};
    Vector2 ps = parent_->Size();
    // The node's own pivot picks the point between its anchors: anchors 0 and 1 with pivot 0.25
    // give 0.25. Under a parent 1000 wide with pivot 0.5 the offset is then -250.
    Vector2 ref{Lerp(rect.anchorMin.x, rect.anchorMax.x, rect.pivot.x),
                Lerp(rect.anchorMin.y, rect.anchorMax.y, rect.pivot.y)};
    return {(ref.x - parent_->rect.pivot.x) * ps.x, (ref.y - parent_->rect.pivot.y) * ps.y};
}

Vector3 Node::LocalPosition() const {
    Vector2 o = ParentPivotOffset();
    return {o.x + rect.anchoredPosition.x, o.y + rect.anchoredPosition.y, 0};
}

void Node::SetLocalPosition(Vector3 p) {
    Vector2 o = ParentPivotOffset();
    rect.anchoredPosition = {p.x - o.x, p.y - o.y};
}

Affine Node::LocalToCanvas() const {
    Vector3 lp = LocalPosition();
    Affine local = Affine::Trs({lp.x, lp.y}, rect.rotationZ, {rect.localScale.x, rect.localScale.y});
    if (!parent_) {
        // A root sits with its pivot at the canvas point given by its anchored position.
        return Affine::Trs(rect.anchoredPosition, rect.rotationZ, {rect.localScale.x, rect.localScale.y});
    }
    // The local transform applies first, then the parent's, up to the root; swapping the factors
    // would break rotated or scaled parents.
    return parent_->LocalToCanvas() * local;
}

Vector3 Node::Position() const {
    Vector2 p = LocalToCanvas().Apply({0, 0});
    return {p.x, p.y, 0};
}

void Node::SetPosition(Vector3 p) {
    if (!parent_) {
        rect.anchoredPosition = {p.x, p.y};
        return;
    }
    Vector2 local = parent_->LocalToCanvas().Inverse().Apply({p.x, p.y});
    SetLocalPosition({local.x, local.y, 0});
}

Vector2 Node::LossyScale() const {
    Vector2 s{rect.localScale.x, rect.localScale.y};
    // Multiplies the scales along the chain and ignores rotation.
    for (const Node* n = parent_; n; n = n->parent_) s = s * Vector2{n->rect.localScale.x, n->rect.localScale.y};
    return s;
}

bool Node::ContainsCanvasPoint(Vector2 p) const {
    const Affine m = LocalToCanvas();
    if (m.a * m.d - m.b * m.c == 0) return false;  // scaled to nothing: covers no point
    Vector2 local = m.Inverse().Apply(p);
    Vector2 s = Size();
    // Local points are measured from the pivot, so a width of 200 with pivot 0.25 spans -50 to
    // 150, both edges included.
    float x0 = -rect.pivot.x * s.x, y0 = -rect.pivot.y * s.y;
    return local.x >= x0 && local.x <= x0 + s.x && local.y >= y0 && local.y <= y0 + s.y;
}

// --- behaviours and destruction -------------------------------------------------

Behaviour& Node::AttachBehaviour(std::unique_ptr<Behaviour> b) {
    if (world_) world_->RequireOwner("AddComponent");  // before anything changes
    b->node_ = this;
    behaviours_.push_back(std::move(b));
    Behaviour& ref = *behaviours_.back();
    // On an inactive node, or outside a world, activation waits for RefreshActivity or EnterWorld.
    if (world_ && activeInHierarchy_) ref.Activate();
    return ref;
}

void Node::Destroy() {
    if (pendingDestroy_) return;
    pendingDestroy_ = true;
    // In a world the node stays allocated until the queue is processed, so callers further up the
    // stack can still use it. Outside one it is freed at once and must not be touched after this
    // call.
    if (world_) {
        world_->QueueDestroy(*this);
    } else if (parent_) {
        auto& s = parent_->children_;
        std::erase_if(s, [this](auto& p) { return p.get() == this; });  // deletes this
    }
}

}  // namespace Runtime
