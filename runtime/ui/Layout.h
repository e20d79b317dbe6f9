#pragma once
#include <cstdint>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Math.h"

namespace Runtime {

class Node;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Places the active children in a row or column, in sibling order.
class LayoutGroup : public Behaviour {
public:
    enum class Alignment { Start, Center, End };
    Padding padding;
    float spacing = 0;
    Alignment childAlignment = Alignment::Start;
    virtual bool IsVertical() const = 0;
    void Arrange();             // places children now
    Vector2 PreferredSize() const;
    // Arranges again at the next layout pass even if nothing it reads changed.
    void SetDirty() { dirty_ = true; }
    bool IsDirty() const { return dirty_; }
    std::uint64_t ArrangeCount() const { return arranged_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RunLayout();
    // A digest of everything the arrangement reads and writes: while it stays the same,
    // arranging again would change nothing.
    std::uint64_t Fingerprint() const;
    std::uint64_t fingerprint_ = 0;
    const Node* sortedUnder_ = nullptr;  // the parent the group had when the groups were sorted
    std::uint64_t arranged_ = 0;
    bool dirty_ = true;
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    bool IsVertical() const override { return false; }
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    bool IsVertical() const override { return true; }
};

// Sizes the node to its layout's preferred size on the chosen axes.
class ContentSizeFitter : public Behaviour {
public:
    bool fitHorizontal = false;
    bool fitVertical = true;
};

// Arranges the live layout groups of this device that changed since they were last
// arranged (their children, sizes, scales, positions or settings), innermost first, and
// applies the size fitters on their nodes. Unchanged groups cost one read of their children.
void RunLayout();

}  // namespace Runtime
