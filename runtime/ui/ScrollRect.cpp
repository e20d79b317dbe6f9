/*
 * Moves a content node inside its viewport and reports the result as a position from 0 to 1. Drags
 * and the glide both go through ScrollBy, which clamps to the slack, so Update can tell an end by
 * the content not having moved. Listeners hear only of real movement.
 */
#include "runtime/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Node.h"
#include "runtime/core/World.h"

namespace Runtime {

// The content is anchored at the viewport's top-left; position 0..1 maps the slack
// (content larger than the viewport) on each axis.
Vector2 ScrollRect::NormalizedPosition() const {
    if (!content) return {0, 1};
    Vector2 view = node().Size(), size = content->Size();
    Vector2 slack{std::max(0.f, size.x - view.x), std::max(0.f, size.y - view.y)};
    Vector2 p = content->rect.anchoredPosition;
    float x = slack.x > 0 ? std::clamp(-p.x / slack.x, 0.f, 1.f) : 0.f;
    // With 400 units of slack and the content at y 100, this gives 1 - 100 / 400 = 0.75. Without
    // slack the list counts as being at its top.
    float y = slack.y > 0 ? std::clamp(1 - p.y / slack.y, 0.f, 1.f) : 1.f;
    return {x, y};
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
    if (!content) return;
    Vector2 view = node().Size(), size = content->Size();
    Vector2 slack{std::max(0.f, size.x - view.x), std::max(0.f, size.y - view.y)};
    n.x = std::clamp(n.x, 0.f, 1.f);
    n.y = std::clamp(n.y, 0.f, 1.f);
    Vector2 before = content->rect.anchoredPosition;
    // A disabled axis keeps its place, whatever was asked for it.
    content->rect.anchoredPosition = {horizontal ? -n.x * slack.x : content->rect.anchoredPosition.x,
                                      vertical ? (1 - n.y) * slack.y : content->rect.anchoredPosition.y};
    Vector2 after = content->rect.anchoredPosition;
    if ((after.x != before.x || after.y != before.y) && onValueChanged.ListenerCount() > 0)
        onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::ScrollBy(Vector2 d) {
    if (!content) return;
    Vector2 view = node().Size(), size = content->Size();
    Vector2 slack{std::max(0.f, size.x - view.x), std::max(0.f, size.y - view.y)};
    auto& p = content->rect.anchoredPosition;
    Vector2 before = p;
    if (horizontal) p.x = std::clamp(p.x + d.x, -slack.x, 0.f);
    if (vertical) p.y = std::clamp(p.y + d.y, 0.f, slack.y);
    if (p.x != before.x || p.y != before.y) {
        if (onValueChanged.ListenerCount() > 0) onValueChanged.Invoke(NormalizedPosition());
    }
}

void ScrollRect::OnDrag(Vector2 d) {
    // A new drag ends a glide still running, or both would move the content.
    velocity_ = {};
    ScrollBy(d);
}

void ScrollRect::OnEndDrag(Vector2 v) {
    if (!inertia) return;
    float speed = std::sqrt(v.x * v.x + v.y * v.y);
    // Scales both axes alike, so the direction stays: at a limit of 8000, a speed of 10000
    // multiplies each by 0.8.
    if (speed > maxFlingSpeed) v = {v.x * maxFlingSpeed / speed, v.y * maxFlingSpeed / speed};
    velocity_ = {horizontal ? v.x : 0.f, vertical ? v.y : 0.f};
}

void ScrollRect::Update() {
    if (velocity_.x == 0 && velocity_.y == 0) return;
    if (!content) return StopMovement();
    float dt = World::Current().GetClock().DeltaTime();
    if (dt <= 0) return;
    Vector2 before = content->rect.anchoredPosition;
    ScrollBy({velocity_.x * dt, velocity_.y * dt});
    Vector2 after = content->rect.anchoredPosition;
    // At an end the glide stops on that axis.
    if (after.x == before.x) velocity_.x = 0;
    if (after.y == before.y) velocity_.y = 0;
    // The power of dt makes the slowdown independent of frame rate: two frames of 0.5 s keep as
    // much speed as one of 1 s.
    float keep = std::pow(decelerationRate, dt);
    velocity_ = {velocity_.x * keep, velocity_.y * keep};
    // Decay alone would take very long to reach zero, so slow glides are cut off.
    if (std::abs(velocity_.x) < 5) velocity_.x = 0;
    if (std::abs(velocity_.y) < 5) velocity_.y = 0;
}

}  // namespace Runtime
