#pragma once
#include "runtime/core/Behaviour.h"
#include "runtime/core/Event.h"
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

    // Dragging: the content follows the pointer; let go with speed, it glides on and slows
    // down (when `inertia` is on), stopping at the ends.
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second of gliding
    float maxFlingSpeed = 8000;       // canvas units per second
    void OnDrag(Vector2 canvasDelta);
    void OnEndDrag(Vector2 velocity);  // canvas units per second
    void StopMovement() { velocity_ = {}; }
    Vector2 Velocity() const { return velocity_; }
    // Raised whenever the content moved, with the new normalised position.
    Event<Vector2> onValueChanged;

protected:
    void Update() override;

private:
    Vector2 velocity_{};
};

}  // namespace Runtime
