#pragma once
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

protected:
    void OnEnable() override;
    void OnDisable() override;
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

// Arranges every live layout group of this device, innermost first, and applies the
// size fitters on their nodes.
void RunLayout();

}  // namespace Runtime
