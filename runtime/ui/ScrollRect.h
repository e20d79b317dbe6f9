#pragma once
#include "runtime/core/Behaviour.h"
#include "runtime/core/Math.h"

namespace Runtime {

class Node;

// A viewport over a larger content node. Normalised position 0..1 on each axis
// (vertical: 1 is the top, as players expect a list to open at its head).
class ScrollRect : public Behaviour {
public:
    Node* content = nullptr;
    bool horizontal = false;
    bool vertical = true;
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }
    void ScrollBy(Vector2 canvasDelta);  // drags, mouse wheel
};

}  // namespace Runtime
